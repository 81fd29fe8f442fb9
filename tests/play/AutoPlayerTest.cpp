#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "frame/GameSystem.h"
#include "play/AutoPlayer.h"
#include "player/TrackingKeys.h"
#include "player/UserManager.h"
#include "scenes/Scenes.h"
#include "support/EngineHarness.h"

namespace lanesmith {
namespace {

using testing::EngineHarness;

TEST(AutoPlayerLine, WritesEveryNumberInFull) {
    EXPECT_EQ(AutoPlayer::RunLine(3, true, 2, 14, 1234567, 12),
              "run 3: reason=Poisoned map_level=2 best_combo=14 gold=1234567 kills=12");
    EXPECT_EQ(AutoPlayer::RunLine(1, false, 1, 0, 0, 0),
              "run 1: reason=TimeOut map_level=1 best_combo=0 gold=0 kills=0");
}

// The whole game, booted as main boots it, played by the bot through the real screens.
TEST(AutoPlayerGame, PlaysRunsToTheirEndsByBothReasonsAndQuits) {
    EngineHarness::Settings settings;
    settings.seed = 1;
    EngineHarness h(settings);
    RegisterScenes(h.engine());
    h.engine().Boot(kStartupScene);
    AutoPlayer* bot = AutoPlayer::Spawn(20, 1);
    std::vector<std::string> lines;
    bot->report = [&](const std::string& line) { lines.push_back(line); };

    // About a minute of game time per run at most, plus start-up.
    const int maxFrames = 60 * 60 * 2 * bot->runs;
    for (int i = 0; i < maxFrames && !h.engine().quitRequested(); ++i) h.Step();
    ASSERT_TRUE(h.engine().quitRequested()) << lines.size() << " runs reported";
    ASSERT_EQ(lines.size(), 20u);

    const std::regex shape(
        R"(run (\d+): reason=(TimeOut|Poisoned) map_level=(\d+) best_combo=(\d+) gold=(\d+) kills=(\d+))");
    int timeOuts = 0, poisoned = 0;
    double gold = 0, kills = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(lines[i], m, shape)) << lines[i];
        EXPECT_EQ(std::stoi(m[1]), static_cast<int>(i) + 1);
        (m[2] == "TimeOut" ? timeOuts : poisoned)++;
        gold += std::stod(m[5]);
        kills += std::stod(m[6]);
    }
    EXPECT_GT(timeOuts, 0);
    EXPECT_GT(poisoned, 0);
    // What the lines say is what the record holds.
    const UserTracking& tracking = GameSystem::Manager()->Get<UserManager>()->Stats().Tracking();
    EXPECT_EQ(tracking.GetValue(TrackingKeys::EarnGold), gold);
    EXPECT_EQ(tracking.GetValue(TrackingKeys::KillMonsterAll), kills);
    EXPECT_EQ(GameSystem::Manager()->Get<UserManager>()->Stats().Wallet().Gold(), gold);
}

}  // namespace
}  // namespace lanesmith
