#pragma once
// What a run needs and nothing else: the player record, the tables, the images by name, the
// popup system with an event system, the play field, the HUD, the result screen, the
// tutorial pages and the loading curtain, all built from the game's own templates and
// tuning. PlayWorld builds them in the current engine (benchmarks bring their own);
// PlayFixture adds a headless engine. A test starts runs through the HUD and drives them
// with the block controller's own entry points, the keys A and D, or lane-button clicks.
#include <filesystem>
#include <memory>

#include "data/DataLoader.h"
#include "data/Datas.h"
#include "frame/DynamicResourceSystem.h"
#include "frame/GameSystem.h"
#include "frame/Managers.h"
#include "platform/engine/Input.h"
#include "platform/engine/Object.h"
#include "platform/engine/Resources.h"
#include "platform/gui/EventSystem.h"
#include "platform/gui/RectTransform.h"
#include "platform/render/Sprite.h"
#include "play/Block.h"
#include "play/BlockController.h"
#include "play/CoinController.h"
#include "play/CombatController.h"
#include "play/GameplayController.h"
#include "play/MonsterController.h"
#include "play/PopupGameResult.h"
#include "play/PopupGameplay.h"
#include "play/TimeController.h"
#include "player/UserManager.h"
#include "scenes/GameplayTemplates.h"
#include "scenes/ServiceTemplates.h"
#include "scenes/UITemplates.h"
#include "screens/PopupLoading.h"
#include "services/ThirdPartySystem.h"
#include "support/EngineHarness.h"
#include "ui/Popup.h"
#include "ui/UISystem.h"

namespace lanesmith::testing {

// A click on a lane, as a finger would give it (seen in the next frame).
inline void ClickLane(bool left) {
    const engine::Vector2 at{left ? 180.0f : 540.0f, 1000};
    engine::Input::Inject({engine::InputEventType::PointerDown, engine::Key::Unknown, at});
    engine::Input::Inject({engine::InputEventType::PointerUp, engine::Key::Unknown, at});
}

// The play scene in the current engine (which the caller made).
class PlayWorld {
public:
    PlayWorld() {
        engine::SpriteLibrary::Load();
        Datas::Reset();
        DataLoader::LoadTables();

        engine::Object* systems = engine::Object::Create("GameSystem");
        auto* managers = systems->AddComponent<Managers>();
        users = systems->AddComponent<UserManager>();
        managers->managers = {users};
        auto* game = systems->AddComponent<GameSystem>();
        game->manager = managers;
        game->StartSystem();

        engine::Object* resources = engine::Object::Create("DynamicResourceSystem");
        auto* images = resources->AddComponent<DynamicResourceSystem>();
        for (const engine::Sprite& sprite : engine::SpriteLibrary::All())
            images->resources.push_back({sprite.id, &sprite});

        engine::Object* ui = engine::Object::Create("UISystem");
        ui->AddComponent<UISystem>()->StartSystem();
        engine::Object::Create("EventSystem")->AddComponent<engine::EventSystem>();
        popupRoot = engine::Object::Create("PopupRoot");
        popupRoot->AddComponent<engine::RectTransform>()->Stretch();

        const engine::Config tuning = engine::Resources::LoadConfig("tuning");
        BuildPopupGameplay(popupRoot, tuning);
        BuildPopupGameResult(popupRoot, tuning);
        BuildPopupTutorial(popupRoot, tuning);
        BuildPopupLoading(popupRoot, tuning);
        for (engine::Object* child : popupRoot->children())
            if (auto* popup = child->GetComponent<Popup>()) popup->Init();
        hud = UISystem::GetPopup<PopupGameplay>();
        result = UISystem::GetPopup<PopupGameResult>();
        gameplay = hud->gameplay;
        blocks = gameplay->blockController;
        combat = gameplay->combatController;
        timer = gameplay->timeController;
        coins = gameplay->coinController;
        monsters = gameplay->monsterController;
    }

    // The service hub with its adapters (ads, analytics), started as at start-up.
    void AddServices() {
        engine::Object* hub = MakeThirdPartySystem(nullptr);
        hub->GetComponent<ThirdPartySystem>()->StartSystem();
    }

    // Ends the run by a poison touch and waits until the result screen is up.
    void EndByPoisonAndWaitForResult() {
        TapHazard(BlockState::Poison);
        WaitForResult();
    }
    void WaitForResult() {
        for (int i = 0; i < 2000 && !result->isOpened(); ++i) engine::Engine::Current().Step();
    }

    // Shows the HUD and starts a run at `level`, as the level choice does behind the
    // curtain.
    void StartRun(int level = 1) { UISystem::ShowPopup<PopupGameplay>()->PlayGame(level); }

    UserStats& Stats() { return users->Stats(); }

    // Makes the bottom pair `left` / `right` (exactly one of them a sword in play).
    void ArrangeBottom(BlockState left, BlockState right) {
        blocks->BlockLefts()[0]->SetState(left);
        blocks->BlockRights()[0]->SetState(right);
    }
    bool SwordOnLeft() const { return blocks->BlockLefts()[0]->State() == BlockState::Sword; }
    // Taps the lane of the bottom sword (or of the hazard) through the block controller.
    void TapSword() { SwordOnLeft() ? blocks->TouchLeft() : blocks->TouchRight(); }
    void TapHazard() { SwordOnLeft() ? blocks->TouchRight() : blocks->TouchLeft(); }
    // The hazard of the bottom pair becomes `hazard`, then it is tapped.
    void TapHazard(BlockState hazard) {
        if (SwordOnLeft())
            ArrangeBottom(BlockState::Sword, hazard);
        else
            ArrangeBottom(hazard, BlockState::Sword);
        TapHazard();
    }

    UserManager* users = nullptr;
    engine::Object* popupRoot = nullptr;
    PopupGameplay* hud = nullptr;
    PopupGameResult* result = nullptr;
    GameplayController* gameplay = nullptr;
    BlockController* blocks = nullptr;
    CombatController* combat = nullptr;
    TimeController* timer = nullptr;
    CoinController* coins = nullptr;
    MonsterController* monsters = nullptr;
};

// A headless engine with the play scene.
struct HarnessHolder {
    explicit HarnessHolder(EngineHarness::Settings settings) : harness(settings) {}
    EngineHarness harness;
};

class PlayFixture : public HarnessHolder, public PlayWorld {
public:
    explicit PlayFixture(EngineHarness::Settings settings = {}) : HarnessHolder(settings) {}
};

}  // namespace lanesmith::testing
