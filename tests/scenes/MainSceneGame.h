#pragma once
// The whole game on the headless backend, for tests that play it through its screens, and
// where the main scene's controls are.
#include <filesystem>

#include "frame/GameSystem.h"
#include "platform/engine/Input.h"
#include "platform/engine/Math.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneManager.h"
#include "platform/gui/GuiLayout.h"
#include "player/UserManager.h"
#include "scenes/Scenes.h"
#include "screens/PopupLoading.h"
#include "screens/PopupTutorial.h"
#include "screens/ShareObject.h"
#include "services/OrvoGameConfiguration.h"
#include "support/EngineHarness.h"
#include "ui/UISystem.h"

namespace lanesmith::testing {

using engine::Vector2;

// Where the main scene's controls are, in layout units.
constexpr Vector2 kNavHome{93, 1207};
constexpr Vector2 kNavForge{271, 1207};
constexpr Vector2 kNavTrophies{449, 1207};
constexpr Vector2 kNavShop{627, 1207};
constexpr Vector2 kShopWatch{360, 825};  // the video offer's button (its active look)
constexpr Vector2 kSettingsButton{654, 76};
constexpr Vector2 kMusicRow{360, 427};  // in the settings popup
constexpr Vector2 kStartOver{619, 1070};
constexpr Vector2 kOptionsConfirm{230, 848};
constexpr Vector2 kOptionsCancel{490, 848};
constexpr Vector2 kConfirmOk{360, 838};  // the one button of a confirmation dialog
constexpr Vector2 kHowToPlay{360, 852};       // in the settings popup
constexpr Vector2 kUpdateGameData{360, 982};  // in the settings popup
constexpr Vector2 kLeaderboardButton{603, 835};   // the main menu's, beside the best map
constexpr Vector2 kLeaderboardSignIn{360, 1028};  // the boards' signed-out area
constexpr Vector2 kSignInLogIn{230, 966};         // the sign-in popup's buttons
constexpr Vector2 kSignInRegister{490, 966};

// The whole game on a data dir, run until the main scene is up and its curtain has gone.
struct Game {
    explicit Game(const std::filesystem::path& dataDir) : Game(dataDir, [] {}) {}
    // `beforeBoot` runs on the fresh engine before the start-up scene is built.
    template <class BeforeBoot>
    Game(const std::filesystem::path& dataDir, BeforeBoot beforeBoot) : harness(Settings(dataDir)) {
        KeepOffTheShippedServer();
        beforeBoot();
        RegisterScenes(harness.engine());
        harness.engine().Boot(kStartupScene);
        harness.StepUntil([] { return engine::SceneManager::activeSceneIndex() == kMainScene; },
                          600);
        harness.Step(2);  // the screens start
        WaitForCurtain();
    }
    void WaitForCurtain() {
        harness.StepUntil([] { return !UISystem::GetPopup<PopupLoading>()->isOpened(); }, 600);
        // A new player's first menu shows the leaderboard page; "Got it", as a player would.
        if (PopupTutorial* page = UISystem::GetPopup<PopupTutorial>(); page && page->isOpened()) {
            page->Close();
            harness.Step();
        }
    }
    static EngineHarness::Settings Settings(const std::filesystem::path& dir) {
        EngineHarness::Settings s;
        s.dataDir = dir;
        return s;
    }
    void Click(Vector2 at) {
        engine::Input::Inject({engine::InputEventType::PointerDown, engine::Key::Unknown, at});
        engine::Input::Inject({engine::InputEventType::PointerUp, engine::Key::Unknown, at});
        harness.Step();
    }
    // A click at the centre of the object's rectangle on the layout.
    void Click(const engine::Object& object) { Click(engine::GuiLayout::RectOf(object).center()); }
    void Back() {
        engine::Input::Inject({engine::InputEventType::KeyDown, engine::Key::Escape, {}});
        engine::Input::Inject({engine::InputEventType::KeyUp, engine::Key::Escape, {}});
        harness.Step();
    }
    UserStats& Stats() { return GameSystem::Manager()->Get<UserManager>()->Stats(); }
    ShareObject* Header() { return dynamic_cast<ShareObject*>(UISystem::GetSharedUI()); }

    ~Game() {
        if (movedOffShippedServer) OrvoGameConfiguration::ResetInstance();
    }

    EngineHarness harness;

private:
    // A game under test never talks to the shipped server address, where a developer's own
    // game (scripts/play) may have started a server; a test that wants a server sets its own
    // address first. Nothing listens on the discard port, so every call fails at once.
    void KeepOffTheShippedServer() {
        const OrvoGameConfiguration shipped = OrvoGameConfiguration::FromConfig(
            engine::Resources::LoadConfig("orvo-configuration-release"));
        OrvoGameConfiguration current = OrvoGameConfiguration::GetInstance();
        if (current.domainURL != shipped.domainURL) return;
        current.domainURL = "http://127.0.0.1:9";
        OrvoGameConfiguration::SetInstance(current);
        movedOffShippedServer = true;
    }
    bool movedOffShippedServer = false;
};

}  // namespace lanesmith::testing
