#include "play/AutoPlayer.h"

#include <cstdio>

#include "data/InvariantNumber.h"
#include "platform/engine/Config.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/Object.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/gui/Button.h"
#include "platform/gui/EventSystem.h"
#include "platform/gui/GuiLayout.h"
#include "platform/sdk/SimulatedAds.h"
#include "play/Block.h"
#include "play/BlockController.h"
#include "play/CombatController.h"
#include "play/GameplayController.h"
#include "play/PopupGameResult.h"
#include "play/PopupGameplay.h"
#include "screens/PanelMainMenu.h"
#include "screens/PopupTutorial.h"
#include "ui/PopupDialog.h"
#include "ui/UISystem.h"

namespace lanesmith {

using engine::InputEvent;
using engine::InputEventType;
using engine::Key;
using engine::Object;

namespace {

// The first shown, interactable button in `root`'s subtree whose object is called `name`
// (any name when empty).
engine::Button* FindButton(const Object& root, std::string_view name) {
    if (!root.activeInHierarchy()) return nullptr;
    if (name.empty() || root.name() == name)
        if (auto* button = root.GetComponent<engine::Button>(); button && button->interactable())
            return button;
    for (const Object* child : root.children())
        if (engine::Button* found = FindButton(*child, name)) return found;
    return nullptr;
}

}  // namespace

AutoPlayer* AutoPlayer::Spawn(int runs, std::uint64_t seed) {
    engine::Object* object = engine::Object::Create("__AUTOPLAYER__");
    object->DontDestroyOnLoad();
    auto* bot = object->AddComponent<AutoPlayer>();
    bot->ApplyTuning(engine::Resources::LoadConfig("tuning").Child("AutoPlayer"));
    bot->runs = runs;
    bot->Seed(seed);
    return bot;
}

void AutoPlayer::ApplyTuning(const engine::Config& section) {
    tapsPerSecond = section.Float("tapsPerSecond");
    tapJitter = section.Float("tapJitter");
    missChance = section.Float("missChance");
    keyShare = section.Float("keyShare");
    pauseSeconds = section.Float("pauseSeconds");
    if (tapsPerSecond <= 0)
        throw engine::ConfigError(section.path() + ".tapsPerSecond must be positive");
}

std::string AutoPlayer::RunLine(int run, bool poisoned, int mapLevel, int bestCombo, double gold,
                                int kills) {
    return "run " + std::to_string(run) + ": reason=" + (poisoned ? "Poisoned" : "TimeOut") +
           " map_level=" + std::to_string(mapLevel) + " best_combo=" + std::to_string(bestCombo) +
           " gold=" + InvariantNumber::FormatGeneral(gold) + " kills=" + std::to_string(kills);
}

double AutoPlayer::NextUnit() {
    // xorshift64*: enough for a bot's whims.
    rng_ ^= rng_ >> 12;
    rng_ ^= rng_ << 25;
    rng_ ^= rng_ >> 27;
    return static_cast<double>((rng_ * 0x2545F4914F6CDD1Dull) >> 11) / 9007199254740992.0;
}

void AutoPlayer::Click(const Object& object) {
    const engine::Rect rect = engine::GuiLayout::RectOf(object);
    const engine::Vector2 at = rect.center();
    engine::Input::Inject({InputEventType::PointerDown, Key::Unknown, at});
    engine::Input::Inject({InputEventType::PointerUp, Key::Unknown, at});
    idle_ = 0;
}

void AutoPlayer::Update(float /*dt*/) {
    if (finished_) return;
    // Real time, so the bot keeps its pace while an ad freezes the game.
    idle_ += engine::Time::unscaledDeltaTime();
    if (HandleAds()) return;
    if (!engine::EventSystem::IsInputEnabled()) {
        idle_ = 0;  // a curtain or a count-up: look again once it is over
        return;
    }
    if (HandleTutorialOrDialog() || HandleResult() || HandleRun()) return;
    HandleMenu();
}

bool AutoPlayer::HandleAds() {
    using engine::SimulatedAds;
    if (SimulatedAds::Showing() == engine::ShowingAd::None) return false;
    if (SimulatedAds::CanClose() && Ready(pauseSeconds)) {
        SimulatedAds::PressClose();
        idle_ = 0;
    }
    return true;
}

bool AutoPlayer::HandleTutorialOrDialog() {
    Object* page = nullptr;
    const char* buttonName = nullptr;
    if (auto* tutorial = UISystem::GetPopup<PopupTutorial>(); tutorial && tutorial->isOpened()) {
        page = &tutorial->gameObject();
        buttonName = "GotIt";
    } else if (auto* dialog = UISystem::GetPopup<PopupDialog>(); dialog && dialog->isOpened()) {
        page = &dialog->gameObject();
        buttonName = "ButtonConfirm";
    }
    if (!page) return false;
    if (lastScreen_ != page) {
        lastScreen_ = page;
        idle_ = 0;
    }
    if (!Ready(pauseSeconds)) return true;
    engine::Button* button = FindButton(*page, buttonName);
    if (!button) button = FindButton(*page, "");
    if (button) Click(button->gameObject());
    return true;
}

bool AutoPlayer::HandleResult() {
    PopupGameResult* result = UISystem::GetPopup<PopupGameResult>();
    if (!result || !result->isOpened()) {
        resultSeen_ = false;
        return false;
    }
    if (!resultSeen_) {
        resultSeen_ = true;
        idle_ = 0;
        const GameplayController* gameplay = GameplayController::Instance();
        ++reported_;
        const std::string line =
            RunLine(reported_, gameplay->Reason() == LoseReason::Poisoned,
                    gameplay->combatController->CurrentMapLevel(),
                    gameplay->blockController->MaxComboCount(), result->RealGoldEarn(),
                    gameplay->combatController->MonsterKill());
        if (report) {
            report(line);
        } else {
            std::printf("%s\n", line.c_str());
            std::fflush(stdout);
        }
    }
    if (!result->IsCounting() && Ready(pauseSeconds) && result->button_close->interactable())
        Click(result->button_close->gameObject());
    return true;
}

bool AutoPlayer::HandleRun() {
    PopupGameplay* hud = UISystem::GetPopup<PopupGameplay>();
    if (!hud || !hud->isOpened()) return false;
    GameplayController* gameplay = hud->gameplay;
    if (gameplay->GameState() != GameplayState::Normal || !hud->button_Left->interactable()) {
        nextTapIn_ = 0;
        return true;
    }
    nextTapIn_ -= engine::Time::unscaledDeltaTime();
    if (nextTapIn_ > 0) return true;
    const float pause = 1.0f / tapsPerSecond;
    nextTapIn_ = pause * (1 + tapJitter * static_cast<float>(NextUnit() * 2 - 1));

    const BlockController* blocks = gameplay->blockController;
    const bool swordLeft = blocks->BlockLefts()[0]->State() == BlockState::Sword;
    const bool left = NextUnit() < missChance ? !swordLeft : swordLeft;
    if (NextUnit() < keyShare) {
        const Key key = left ? Key::A : Key::D;
        engine::Input::Inject({InputEventType::KeyDown, key, {}});
        engine::Input::Inject({InputEventType::KeyUp, key, {}});
    } else {
        Click((left ? hud->button_Left : hud->button_Right)->gameObject());
    }
    return true;
}

bool AutoPlayer::HandleMenu() {
    auto* menu = engine::Scene::FindObjectOfType<PanelMainMenu>();
    if (!menu || !menu->object_buttonPlay || !menu->object_buttonPlay->activeInHierarchy()) {
        lastScreen_ = nullptr;
        return false;
    }
    if (lastScreen_ != menu) {
        lastScreen_ = menu;
        idle_ = 0;
    }
    if (!Ready(pauseSeconds)) return true;
    if (reported_ >= runs) {
        finished_ = true;
        engine::Engine::Current().RequestQuit();
        return true;
    }
    Click(*menu->object_buttonPlay);
    return true;
}

}  // namespace lanesmith
