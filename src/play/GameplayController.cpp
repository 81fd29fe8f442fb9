/*
 * Runs the life of one game: start, state changes, end and payout. Init hands this controller to
 * the sub-controllers, and StartGame then sets all of them up before starting any. EndGame stops
 * play at once, but the result is computed only after the overlay's delay, from counters the
 * sub-controllers still hold. CalculateEndGame moves those counters into the player record and the
 * result popup.
 */
#include "play/GameplayController.h"

#include <cmath>

#include "frame/GameSystem.h"
#include "frame/Managers.h"
#include "platform/engine/Object.h"
#include "platform/engine/Scene.h"
#include "play/BlockController.h"
#include "play/CoinController.h"
#include "play/CombatController.h"
#include "play/MonsterController.h"
#include "play/PlayMath.h"
#include "play/PopupGameResult.h"
#include "play/PopupGameplay.h"
#include "play/TimeController.h"
#include "player/TrackingKeys.h"
#include "player/UserManager.h"
#include "services/Analytics.h"
#include "services/ThirdPartySystem.h"
#include "services/UtilsCenter.h"
#include "services/UtilsId.h"
#include "services/UtilsTimer.h"
#include "sound/SoundSystem.h"
#include "ui/UISystem.h"

namespace lanesmith {

GameplayController* GameplayController::Instance() {
    // Covers calls made before Init has registered a controller; the one found is kept for later
    // calls.
    if (!instance) instance = engine::Scene::FindObjectOfType<GameplayController>();
    return instance;
}

void GameplayController::OnDestroy() {
    // Clears only its own registration, so destroying another controller leaves the registered one
    // in place.
    if (instance == this) instance = nullptr;
}

template <class Hook>
void GameplayController::Broadcast(Hook hook) {
    // Every hook goes through this one list, so changing the order here changes it for setup,
    // start, state changes and end alike.
    BaseController* const order[] = {blockController, combatController, timeController,
                                     coinController, monsterController};
    for (BaseController* sub : order) hook(*sub);
}

void GameplayController::Init() {
    instance = this;
    Broadcast([this](BaseController& sub) { sub.Init(this); });
}

void GameplayController::StartGame() {
    // The object must be active before the hooks run, since they start routines on this play
    // field.
    gameObject().SetActive(true);
    // Set directly, because ChangeGameState refuses to leave End and would block a second run.
    gameState = GameplayState::Normal;
    gameTime = 0;
    Broadcast([](BaseController& sub) { sub.SetupGame(); });
    Broadcast([](BaseController& sub) { sub.StartGame(); });
    if (SoundBG* music = SoundSystem::soundBGs()) music->PlayBackgroundSound("bg_combat", 0.9f);
}

void GameplayController::Update(float dt) {
    // Stunned and auto-combo time counts as play time too, and so lowers the damage rate computed
    // at the end.
    if (gameState != GameplayState::End) gameTime += dt;
}

void GameplayController::ChangeGameState(GameplayState state) {
    // Keeps a late request, such as a stun running out, from reviving a finished run.
    if (gameState == GameplayState::End) return;
    gameState = state;
    Broadcast([state](BaseController& sub) { sub.OnStateChanged(state); });
    if (hud) hud->ShowAutoCombo(state == GameplayState::AutoTap);
}

void GameplayController::EndGame() {
    if (SoundBG* music = SoundSystem::soundBGs()) music->Stop();
    if (SoundEffect* effects = SoundSystem::soundEffects()) effects->PlaySoundEffect("sfx_end", 1);
    if (gameState != GameplayState::End) {
        // Stored before the hooks run, so a sub-controller that asks for the state inside its hook
        // already sees End.
        gameState = GameplayState::End;
        Broadcast([](BaseController& sub) { sub.OnStateChanged(GameplayState::End); });
    }
    if (hud) hud->ShowAutoCombo(false);
    Broadcast([](BaseController& sub) { sub.EndGame(); });
    StartRoutine(EndGameRoutine());
}

engine::Routine GameplayController::EndGameRoutine() {
    hud->ShowPoisonedUI(endGameTime);
    co_await engine::Wait::Seconds(endGameTime);
    // Fills the popup before it is shown, so it opens with this run's figures.
    CalculateEndGame();
    UISystem::ShowPopup<PopupGameResult>();
}

void GameplayController::CalculateEndGame() {
    Managers* managers = GameSystem::Manager();
    UserStats& stats = managers->Get<UserManager>()->Stats();
    UserTracking& tracking = stats.Tracking();
    PopupGameResult* result = UISystem::GetPopup<PopupGameResult>();

    // The map level of the monster on screen at the end, so a map counts as soon as its first
    // monster is reached.
    const int highestLevel = combatController->CurrentMapLevel();
    tracking.RaiseToMaxWhole(TrackingKeys::MapUnlock, highestLevel);

    const int bestCombo = blockController->MaxComboCount();
    tracking.RaiseToMaxWhole(TrackingKeys::MaxCombo, bestCombo);

    // Damage over no measurable play time (two taps before the first frame was counted)
    // has no rate; the record keeps its best rather than storing an infinity.
    if (gameTime > 0) {
        // For example, 1200 damage in 60 seconds gives 20.
        const double dps = combatController->TotalDamage() / static_cast<double>(gameTime);
        if (std::isfinite(dps)) tracking.RaiseToMax(TrackingKeys::MaxDps, dps);
    }

    const double baseGoldEarn = coinController->UserCoin();
    UserBuff& buff = stats.Buff();
    // A percentage: 100 pays the collected gold unchanged.
    int multiply = 100;
    double realGoldEarn = baseGoldEarn;
    if (!buff.IsDefault()) {
        multiply = buff.Multiply();
        // Each finished run uses up one of the buff's times.
        buff.SetTimes(buff.Times() - 1);
        // 250 gold at 150 percent gives 375.
        realGoldEarn = PlayMath::RoundHalfEven(baseGoldEarn * multiply * 0.01);
    }

    tracking.AddValue(TrackingKeys::EarnGold, realGoldEarn);
    tracking.AddValue(TrackingKeys::KillMonsterAll, combatController->MonsterKill());
    tracking.AddValue(TrackingKeys::KillBoss, combatController->BossKill());
    tracking.AddValue(TrackingKeys::KillChest, combatController->ChestKill());
    tracking.AddValue(TrackingKeys::BlockTotalHit, blockController->TotalHit());
    tracking.AddValue(TrackingKeys::BlockTrapHit, blockController->TrapHit());
    tracking.AddValue(TrackingKeys::BlockPoisonHit, blockController->PoisonHit());

    if (reason == LoseReason::TimeOut) {
        result->SetHeader("TIME OUT!");
    } else {
        result->SetHeader("POISOINED!");
        UtilsTimer* clock = UtilsCenter::Get<UtilsTimer>(UtilsId::TIMER);
        // The lock is stored as an end time, not a duration: at clock time 1000 with a
        // poisonedTime of 60, it ends at 1060.
        stats.Extra().SetPoisonUtils(clock->GetCurrentTime() + poisonedTime);
    }
    result->SetMultiply(multiply);
    result->SetGold(baseGoldEarn, realGoldEarn);
    result->SetBestCombo(bestCombo);
    result->SetHighestLevel(highestLevel);

    stats.Wallet().AddGold(realGoldEarn);
    // Saved after the last change to the record, so the records, the buff's use, the poison lock
    // and the gold are written together.
    managers->SaveDataToLocal();

    if (Analytics* analytics = ThirdPartySystem::Get<Analytics>()) {
        analytics->LogEvent("Gameplay", "Gold earn", realGoldEarn);
        analytics->LogEvent("Gameplay", "Best Combo", bestCombo);
        analytics->LogEvent("Gameplay", "Highest Level", highestLevel);
    }
}

}  // namespace lanesmith
