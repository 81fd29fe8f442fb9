/*
 * Plays the game with a bot and checks that its printed lines, its running totals and the stored
 * player data agree. BotGame boots the game on a data folder, the bot hands its text to callbacks
 * as the harness steps, and Fields splits that text back into values. A second BotGame on the same
 * folder then shows what was really saved, so the first must be gone before it starts.
 */
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>
#include <vector>

#include "frame/GameSystem.h"
#include "platform/engine/SceneManager.h"
#include "play/AutoPlayer.h"
#include "player/TrackingKeys.h"
#include "player/UserManager.h"
#include "scenes/Scenes.h"
#include "services/UtilsTimer.h"
#include "support/EngineHarness.h"

namespace lanesmith {
namespace {

using testing::EngineHarness;
using testing::TempDir;

// The seven-digit amounts are the point: a double streamed at the default six digits would print
// 1234567 as 1.23457e+06.
TEST(AutoPlayerLine, WritesEveryNumberInFull) {
    AutoPlayer::RunFigures r;
    r.run = 3;
    r.poisoned = true;
    r.startLevel = 301;
    r.mapLevel = 32;
    r.bestCombo = 14;
    r.gold = 1234567;
    r.kills = 12;
    r.weaponGrade = 2;
    r.weaponEnhance = 10;
    r.wallet = 2500000;
    r.bestMap = 37;
    EXPECT_EQ(AutoPlayer::RunLine(r),
              "run 3: reason=Poisoned start_level=301 map_level=32 best_combo=14 gold=1234567 "
              "kills=12 weapon=2+10 wallet=2500000 best_map=37");
}

// The game as main boots it headless: the clock follows the fixed steps.
struct BotGame {
    // Scenes are registered before Boot, which starts one of them by its index.
    explicit BotGame(const std::filesystem::path& dir) : harness(Settings(dir)) {
        UtilsTimer::SetFollowGameStep(true);
        RegisterScenes(harness.engine());
        harness.engine().Boot(kStartupScene);
    }
    // The clock setting is static and outlives this object, so it is put back for whichever test
    // runs next.
    ~BotGame() { UtilsTimer::SetFollowGameStep(false); }
    // Static because it runs while the harness member is still being constructed. The fixed seed
    // makes the bot's runs repeatable.
    static EngineHarness::Settings Settings(const std::filesystem::path& dir) {
        EngineHarness::Settings s;
        s.seed = 1;
        s.dataDir = dir;
        return s;
    }
    // The reference points into the running game, so copy out whatever must outlive this BotGame.
    UserStats& Stats() { return GameSystem::Manager()->Get<UserManager>()->Stats(); }
    EngineHarness harness;
};

// Splits "run 3: gold=12 weapon=2+10" into gold → "12" and weapon → "2+10"; the "run 3:" part has
// no equals sign and is skipped. A value ends at the first space, and a repeated key keeps its
// last value. Looking up an absent key gives an empty string, on which std::stod throws.
std::map<std::string, std::string> Fields(const std::string& line) {
    std::map<std::string, std::string> fields;
    static const std::regex pair(R"(([a-z_]+)=([^ ]+))");
    for (std::sregex_iterator it(line.begin(), line.end(), pair), end; it != end; ++it)
        fields[(*it)[1]] = (*it)[2];
    return fields;
}

// Counters that only runs and the forge move (play time also grows in the menus, unsaved).
constexpr std::string_view kSavedCounters[] = {
    TrackingKeys::EarnGold,   TrackingKeys::KillMonsterAll, TrackingKeys::MapUnlock,
    TrackingKeys::EnhanceAll, TrackingKeys::UpgradeAll,     TrackingKeys::BlockPoisonHit,
};

// Ten whole loops (menu, shop, level choice, run, result, forge, menu) through the real
// screens, then the record is read back from the store by a second start of the game.
TEST(AutoPlayerGame, TenLoopsLeaveGoldWeaponCountersAndSaveInAgreement) {
    // Declared outside the inner block so that the folder survives from the first game to the
    // second.
    TempDir dir;
    std::vector<std::string> lines, rows;
    double runGold = 0, kills = 0;
    AutoPlayer::Totals totals;
    double wallet = 0;
    int grade = 0, enhance = 0;
    std::map<std::string_view, double> counters;
    {
        BotGame game(dir.path());
        AutoPlayer* bot = AutoPlayer::Spawn(10, 1);
        bot->report = [&](const std::string& line) { lines.push_back(line); };
        bot->csvRow = [&](const std::string& row) { rows.push_back(row); };
        // Only a guard against a bot that never finishes: for ten runs it allows 108,000 frames.
        // The normal way out is the engine's quit request.
        const int maxFrames = 60 * 60 * 3 * bot->runs;  // with rests and videos
        for (int i = 0; i < maxFrames && !game.harness.engine().quitRequested(); ++i)
            game.harness.Step();
        ASSERT_TRUE(game.harness.engine().quitRequested()) << lines.size() << " lines";
        // These stop the test on a mismatch because the code below indexes lines up to 10 and rows
        // up to 9.
        ASSERT_EQ(lines.size(), 11u) << "ten runs and the summary";
        ASSERT_EQ(rows.size(), 10u);
        totals = bot->totals();

        int timeOuts = 0, poisoned = 0;
        for (int i = 0; i < 10; ++i) {
            auto f = Fields(lines[i]);
            // Searching backwards from position 0 makes this a prefix test, and the colon keeps
            // "run 1" from matching "run 10".
            EXPECT_EQ(lines[i].rfind("run " + std::to_string(i + 1) + ": ", 0), 0u) << lines[i];
            (f["reason"] == "TimeOut" ? timeOuts : poisoned)++;
            runGold += std::stod(f["gold"]);
            kills += std::stod(f["kills"]);
            EXPECT_EQ(rows[i].rfind(std::to_string(i + 1) + ",", 0), 0u) << rows[i];
        }
        EXPECT_GT(timeOuts, 0);
        EXPECT_GT(poisoned, 0);

        UserStats& stats = game.Stats();
        const UserTracking& tracking = stats.Tracking();
        // The tracked gold equals the sum over the runs alone; the video's payment appears only in
        // the bot's goldEarned, which is therefore larger.
        EXPECT_EQ(tracking.GetValue(TrackingKeys::EarnGold), runGold);
        EXPECT_EQ(tracking.GetValue(TrackingKeys::KillMonsterAll), kills);
        EXPECT_GT(totals.videos, 0) << "the double-gold video was taken";
        EXPECT_GT(totals.goldEarned, runGold) << "... and paid";
        EXPECT_GT(totals.forgeAttempts, 0) << "the bot forged between runs";
        // A grade weighs as much as ten enhancements: grade 1 with +0 gives 10 and fails, +1 gives
        // 11 and passes.
        EXPECT_GT(stats.Progress().WeaponEnhance() + 10 * stats.Progress().WeaponGrade(), 10);
        EXPECT_GT(stats.Extra().NextVideoAdsTime(), 0) << "... and took the shop's bonus";
        // There is no opening balance in this sum, so it also requires a new player's wallet to
        // start at zero.
        EXPECT_EQ(stats.Wallet().Gold(), totals.goldEarned - totals.goldSpent);
        // Each forge attempt has to show up in one of the two counters, and in one only.
        EXPECT_EQ(tracking.GetValue(TrackingKeys::EnhanceAll) +
                      tracking.GetValue(TrackingKeys::UpgradeAll),
                  totals.forgeAttempts);

        auto summary = Fields(lines[10]);
        EXPECT_EQ(summary["runs"], "10");
        EXPECT_EQ(summary["weapon"], std::to_string(stats.Progress().WeaponGrade()) + "+" +
                                         std::to_string(stats.Progress().WeaponEnhance()));
        EXPECT_EQ(std::stod(summary["gold_earned"]), totals.goldEarned);
        EXPECT_EQ(std::stoi(summary["videos"]), totals.videos);
        EXPECT_EQ(std::stoi(summary["poisons_cured"]), totals.poisonsCured);
        // The last line of a run shows the weapon it was played with; the bot forges only
        // between runs, before the next one starts.
        auto last = Fields(lines[9]);
        EXPECT_EQ(std::stoi(last["best_map"]),
                  static_cast<int>(tracking.GetValue(TrackingKeys::MapUnlock)));
        // Copied by value, since stats refers to a game that is destroyed at the end of this
        // block.
        wallet = stats.Wallet().Gold();
        grade = stats.Progress().WeaponGrade();
        enhance = stats.Progress().WeaponEnhance();
        for (std::string_view key : kSavedCounters) counters[key] = tracking.GetValue(key);
    }
    // Same folder, new game: everything read from here on has come through the store. The main
    // scene must be reached before the stats are compared.
    BotGame reloaded(dir.path());
    ASSERT_TRUE(reloaded.harness.StepUntil(
        [] { return engine::SceneManager::activeSceneIndex() == kMainScene; }, 600));
    UserStats& saved = reloaded.Stats();
    EXPECT_EQ(saved.Wallet().Gold(), wallet);
    EXPECT_EQ(saved.Progress().WeaponGrade(), grade);
    EXPECT_EQ(saved.Progress().WeaponEnhance(), enhance);
    // Exact equality works here because no run or forge has taken place since the reload.
    for (std::string_view key : kSavedCounters)
        EXPECT_EQ(saved.Tracking().GetValue(key), counters[key]) << key;
}

}  // namespace
}  // namespace lanesmith
