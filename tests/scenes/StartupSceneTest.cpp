/*
 * Boots the game from its start-up scene on a temporary data directory and checks how long the
 * boot takes, the frame rate it settles on, the recovery from a damaged save and the double tap
 * that opens the log. What a boot must find on disk is written through a PrefsStore first; then a
 * Game is built on the same directory, and its constructor steps frames until the main scene is
 * active.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "frame/Base64.h"
#include "frame/GameSystem.h"
#include "frame/HelperSystem.h"
#include "platform/engine/Input.h"
#include "platform/engine/Object.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/gui/Text.h"
#include "player/UserManager.h"
#include "scenes/Scenes.h"
#include "screens/PopupLoading.h"
#include "support/EngineHarness.h"
#include "ui/UISystem.h"

namespace lanesmith {
namespace {

using testing::EngineHarness;
using testing::TempDir;

// Boots the game as main does, on a given data dir, until the main scene is up.
struct Game {
    EngineHarness harness;
    explicit Game(const std::filesystem::path& dataDir) : harness(Settings(dataDir)) {
        RegisterScenes(harness.engine());
        harness.engine().Boot(kStartupScene);
        harness.StepUntil([] { return engine::SceneManager::activeSceneIndex() == kMainScene; },
                          600);
    }
    // Static, because it runs in the initialiser of harness, before there is a finished Game to
    // call it on.
    static EngineHarness::Settings Settings(const std::filesystem::path& dir) {
        EngineHarness::Settings s;
        s.dataDir = dir;
        return s;
    }
};

TEST(StartUp, TheMainSceneIsReachedAfterAboutThreeSeconds) {
    TempDir dir;
    Game game(dir.path());
    EXPECT_EQ(engine::SceneManager::activeSceneIndex(), kMainScene);
    EXPECT_GE(engine::Time::time(), 2.5);
    EXPECT_LT(engine::Time::time(), 3.5);
    ASSERT_NE(GameSystem::Manager(), nullptr);
    EXPECT_NE(GameSystem::Manager()->Get<UserManager>(), nullptr);
}

// The start-up scene asks for two rates (30 while loading, 60 from the generator); the
// player's choice is the one that stays.
TEST(StartUp, TheGamePlaysAtSixtyFramesASecondOrThirtyToSaveTheBattery) {
    for (const bool saver : {false, true}) {
        // Both passes start from a fresh directory, and the store is gone at the end of its block,
        // before the Game opens the same prefs.
        TempDir dir;
        if (saver) {
            engine::PrefsStore prefs(dir.path());
            prefs.Open();
            prefs.SetInt("__BATTERY_SAVER__", 1);
            ASSERT_TRUE(prefs.Flush());
        }
        Game game(dir.path());
        EXPECT_EQ(engine::Time::targetFrameRate(), saver ? 30 : 60) << saver;
    }
}

TEST(StartUp, ADamagedRecordIsKeptAndANewRecordStarts) {
    TempDir dir;
    // The Base64 itself is well formed, so the damage shows only in the decoded record.
    const std::string stored = Base64Encode("user_stats####key####damaged;record");
    {
        engine::PrefsStore prefs(dir.path());
        prefs.Open();
        prefs.SetString("##rivet_ore##", stored);
        ASSERT_TRUE(prefs.Flush());
    }
    {
        // The block ends the first Game before the second one boots, so the 123 gold checked below
        // has to come through the save.
        Game game(dir.path());
        Managers* managers = GameSystem::Manager();
        ASSERT_TRUE(managers->saveWasUnreadable());
        std::ifstream kept(managers->unreadableSaveCopies().at(0));
        // The copy holds the stored text as it was, still in Base64.
        EXPECT_EQ(std::string((std::istreambuf_iterator<char>(kept)), {}), stored);
        UserStats& stats = managers->Get<UserManager>()->Stats();
        EXPECT_EQ(stats.Wallet().Gold(), UserStats::Default().Wallet().Gold());
        stats.Wallet().SetGold(123);
        managers->SaveDataToLocal();
    }
    Game again(dir.path());  // the first save after the recovery wrote a valid container
    Managers* managers = GameSystem::Manager();
    EXPECT_FALSE(managers->saveWasUnreadable());
    EXPECT_EQ(managers->Get<UserManager>()->Stats().Wallet().Gold(), 123);
}

}  // namespace
}  // namespace lanesmith

namespace lanesmith {
namespace {

// Down and up go in with no frame between them; the callers then step one frame before they look
// at the result.
void Tap(engine::Vector2 at) {
    engine::Input::Inject({engine::InputEventType::PointerDown, engine::Key::Unknown, at});
    engine::Input::Inject({engine::InputEventType::PointerUp, engine::Key::Unknown, at});
}

TEST(StartUp, ADoubleTapOnTheTopLeftCornerOpensTheLogAndItsCloseButtonShutsIt) {
    TempDir dir;
    Game game(dir.path());
    // The main menu opens behind the loading curtain, which holds input meanwhile.
    game.harness.Step(2);
    game.harness.StepUntil([] { return !UISystem::GetPopup<PopupLoading>()->isOpened(); }, 600);
    HelperLog* log = HelperSystem::Log();
    ASSERT_NE(log, nullptr);
    ASSERT_NE(log->logPanel, nullptr);
    game.harness.AdvanceSeconds(1.0);
    Tap({40, 40});
    game.harness.Step(1);
    EXPECT_FALSE(log->logPanel->activeSelf());  // one tap is not enough
    game.harness.Step(5);
    // The second tap comes six frames after the first: one step to check the panel, then five
    // more.
    Tap({40, 40});
    game.harness.Step(1);
    ASSERT_TRUE(log->logPanel->activeSelf());
    EXPECT_NE(log->logText->text().find("Loading?"), std::string::npos);
    // 720 - 16 - 80 = 624, so the tap lands at (624, 48).
    Tap({720 - 16 - 80, 48});  // the panel's Close button
    game.harness.Step(1);
    EXPECT_FALSE(log->logPanel->activeSelf());
}

}  // namespace
}  // namespace lanesmith
