/*
 * Brings up the game's systems one after another for a test and clears the data tables when it
 * ends. Tests derive from the fixture or hold it as a local, attach their own panels and popups to
 * the two empty roots, and step h to let time pass. Running two fixtures in turn on the same data
 * folder imitates a restart.
 */
#pragma once
// A headless engine with the systems the screens lean on, built as the start-up scene
// builds them: the game system with the player record, the popup system, the sound system
// over the game's own clips, an EventSystem, and the weapon table.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/DataLoader.h"
#include "data/Datas.h"
#include "frame/GameSystem.h"
#include "frame/Managers.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/Input.h"
#include "platform/engine/Object.h"
#include "platform/gui/EventSystem.h"
#include "player/UserManager.h"
#include "sound/SoundSystem.h"
#include "support/EngineHarness.h"
#include "ui/UIPanelAnimationHelper.h"
#include "ui/UISystem.h"

namespace lanesmith::testing {

class ScreensFixture {
public:
    explicit ScreensFixture(std::filesystem::path dataDir = {}) : h(Settings(std::move(dataDir))) {
        Datas::Reset();
        DataLoader::LoadTables();

        engine::Object* game = engine::Object::Create("GameSystem");
        auto* managers = game->AddComponent<Managers>();
        users = game->AddComponent<UserManager>();
        // The list is filled before StartSystem, so the player record is there for the systems
        // started after it.
        managers->managers = {users};
        auto* gameSystem = game->AddComponent<GameSystem>();
        gameSystem->manager = managers;
        gameSystem->StartSystem();

        engine::Object* ui = engine::Object::Create("UISystem");
        system = ui->AddComponent<UISystem>();
        system->panelAnimHelper = ui->AddComponent<UIPanelAnimationHelper>();
        system->StartSystem();

        engine::Object* sound = engine::Object::Create("SoundSystem");
        auto* factory = sound->AddComponent<SoundInstanceFactory>();
        factory->preloadInstance = 2;
        factory->root = sound;
        // Builds one sound player under the parent it is given, with the AudioSource added before
        // the SoundInstance that shares its object.
        factory->instanceTemplate = [](engine::Object* parent) {
            engine::Object* player = engine::Object::Create("SoundInstance", parent);
            player->AddComponent<engine::AudioSource>();
            player->AddComponent<SoundInstance>();
            return player;
        };
        auto* soundSystem = sound->AddComponent<SoundSystem>();
        soundSystem->soundFactory = factory;
        soundSystem->soundEffect = sound->AddComponent<SoundEffect>();
        soundSystem->soundBG = sound->AddComponent<SoundBG>();
        // Runs after the game system, so the record's music and sound flags are already loaded and
        // a channel can start muted.
        soundSystem->StartSystem();

        engine::Object::Create("EventSystem")->AddComponent<engine::EventSystem>();
        panelRoot = engine::Object::Create("PanelRoot");
        popupRoot = engine::Object::Create("PopupRoot");
    }
    // The body runs before h is destroyed, so the tables are dropped while the engine still
    // exists.
    ~ScreensFixture() { Datas::Reset(); }

    // Asks users on each call, so it returns the new record after ClearAllData; a reference kept
    // from before still means the old one.
    UserStats& Stats() { return users->Stats(); }

    void PressBack() {
        // Press and release are both queued for the one frame stepped below.
        engine::Input::Inject({engine::InputEventType::KeyDown, engine::Key::Escape, {}});
        engine::Input::Inject({engine::InputEventType::KeyUp, engine::Key::Escape, {}});
        h.Step();
    }

    // Set in the initializer list, so the engine is running before the constructor body creates
    // its first object.
    EngineHarness h;
    UserManager* users = nullptr;
    UISystem* system = nullptr;
    engine::Object* panelRoot = nullptr;
    engine::Object* popupRoot = nullptr;

private:
    // The initializer of h needs a single expression, so the settings are filled in here. It is
    // static because no member exists yet at that point.
    static EngineHarness::Settings Settings(std::filesystem::path dataDir) {
        EngineHarness::Settings settings;
        settings.dataDir = std::move(dataDir);
        return settings;
    }
};

}  // namespace lanesmith::testing
