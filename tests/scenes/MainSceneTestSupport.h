#pragma once
// The whole game on a data dir, booted as main boots it and run until the main scene is up
// and its first curtain has gone, with clicks and the back key in layout units.
#include <filesystem>

#include "frame/GameSystem.h"
#include "platform/engine/Input.h"
#include "platform/engine/SceneManager.h"
#include "platform/gui/GuiLayout.h"
#include "player/UserManager.h"
#include "scenes/Scenes.h"
#include "screens/PopupLoading.h"
#include "screens/ShareObject.h"
#include "support/EngineHarness.h"
#include "ui/UISystem.h"

namespace lanesmith::testing {

struct Game {
    explicit Game(const std::filesystem::path& dataDir) : Game(dataDir, [] {}) {}
    // `beforeBoot` runs on the fresh engine before the start-up scene is built.
    template <class BeforeBoot>
    Game(const std::filesystem::path& dataDir, BeforeBoot beforeBoot) : harness(Settings(dataDir)) {
        beforeBoot();
        RegisterScenes(harness.engine());
        harness.engine().Boot(kStartupScene);
        harness.StepUntil([] { return engine::SceneManager::activeSceneIndex() == kMainScene; },
                          600);
        harness.Step(2);  // the screens start
        WaitForCurtain();
    }
    static EngineHarness::Settings Settings(const std::filesystem::path& dir) {
        EngineHarness::Settings s;
        s.dataDir = dir;
        return s;
    }
    void WaitForCurtain() {
        harness.StepUntil([] { return !UISystem::GetPopup<PopupLoading>()->isOpened(); }, 600);
    }
    void Click(engine::Vector2 at) {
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

    EngineHarness harness;
};

}  // namespace lanesmith::testing
