#pragma once
// The whole game on the headless backend, run until the main scene is up and its first
// curtain has gone; clicks and keys go through the real input path, in layout units.
#include <filesystem>

#include "frame/GameSystem.h"
#include "platform/engine/Input.h"
#include "platform/engine/SceneManager.h"
#include "player/UserManager.h"
#include "scenes/Scenes.h"
#include "screens/PopupLoading.h"
#include "screens/ShareObject.h"
#include "support/EngineHarness.h"
#include "ui/UISystem.h"

namespace lanesmith::testing {

// Game(dir) boots the game on that data dir; Click and Back act through the input path.
struct Game {
    explicit Game(const std::filesystem::path& dataDir) : harness(Settings(dataDir)) {
        RegisterScenes(harness.engine());
        harness.engine().Boot(kStartupScene);
        harness.StepUntil([] { return engine::SceneManager::activeSceneIndex() == kMainScene; },
                          600);
        harness.Step(2);  // the screens start
        harness.StepUntil([] { return !UISystem::GetPopup<PopupLoading>()->isOpened(); }, 600);
    }
    static EngineHarness::Settings Settings(const std::filesystem::path& dir) {
        EngineHarness::Settings s;
        s.dataDir = dir;
        return s;
    }
    void Click(engine::Vector2 at) {
        engine::Input::Inject({engine::InputEventType::PointerDown, engine::Key::Unknown, at});
        engine::Input::Inject({engine::InputEventType::PointerUp, engine::Key::Unknown, at});
        harness.Step();
    }
    void Back() {
        engine::Input::Inject({engine::InputEventType::KeyDown, engine::Key::Escape, {}});
        engine::Input::Inject({engine::InputEventType::KeyUp, engine::Key::Escape, {}});
        harness.Step();
    }
    UserStats& Stats() { return GameSystem::Manager()->Get<UserManager>()->Stats(); }
    ShareObject* Header() { return dynamic_cast<ShareObject*>(UISystem::GetSharedUI()); }

    EngineHarness harness;
};

}  // namespace lanesmith::testing
