/*
 * Runs the countdown as a routine and adjusts it from two events of the block controller. OnInit
 * subscribes to both, OnStartGame fills the two numbers, and the first action starts the loop.
 * Hits then change the same numbers that the loop drains between its waits, and the loop itself
 * ends the game once the remaining time is used up.
 */
#include "play/TimeController.h"

#include "frame/RoutineUtils.h"
#include "platform/engine/Time.h"
#include "play/BlockController.h"
#include "play/GameplayController.h"
#include "play/PopupGameplay.h"

namespace lanesmith {

void TimeController::OnInit() {
    BlockController* blocks = controller->blockController;
    blocks->OnUserHitBlock.Subscribe(
        [this](BlockState state) { BlockController_OnUserHitBlock(state); });
    blocks->OnUserFirstAction.Subscribe([this] { BlockController_OnUserFirstAction(); });
}

void TimeController::OnStartGame() {
    current_time = current_timer = baseTimer;
    controller->Hud()->ShowTime(1, 1);
    // The loop of an earlier run still counts down (a poisoned end leaves it idling).
    if (loop) StopRoutine(loop);
    loop = {};
}

void TimeController::BlockController_OnUserFirstAction() {
    loop = StartRoutine(CountdownLoop());
}

void TimeController::BlockController_OnUserHitBlock(BlockState state) {
    // The bar shrinks before the refill, so a sword tap is measured and capped by the new length:
    // from a bar of 10 the tap makes it 9.95 and gives back at most 0.796 s.
    current_timer -= timerDecreasePerHit;
    if (current_timer < timerLimit) current_timer = timerLimit;
    if (state == BlockState::Sword) {
        current_time += percentIncreasePerHit * current_timer;
        if (current_time > current_timer) current_time = current_timer;
    } else if (state == BlockState::Trap) {
        StartRoutine(StunRoutine());
    }
    ShowTime();
}

void TimeController::ShowTime() {
    controller->Hud()->ShowTime(current_time, current_timer);
}

engine::Routine TimeController::CountdownLoop() {
    // The first step only checks the time; from then on once per frame.
    while (current_time > 0) {
        co_await RoutineUtils::Yielder::waitForEndOfFrame;
        // Read anew after each wait, so a stun or an auto-combo that began in between governs this
        // step.
        switch (controller->GameState()) {
            case GameplayState::Normal:
            case GameplayState::Stunned:
                current_time -= engine::Time::deltaTime();
                ShowTime();
                break;
            case GameplayState::AutoTap:
                current_time += percentIncreasePerAutoHit * current_timer;
                if (current_time > current_timer) current_time = current_timer;
                ShowTime();
                break;
            case GameplayState::End:
                break;
        }
    }
    controller->SetLoseReason(LoseReason::TimeOut);
    controller->EndGame();
    // Clearing the handle makes IsCountingDown() false and leaves the next start nothing to stop.
    loop = {};
}

// Runs beside the countdown loop, not inside it, so this wait does not hold up the drain.
engine::Routine TimeController::StunRoutine() {
    controller->ChangeGameState(GameplayState::Stunned);
    controller->Hud()->ShowFreezeUI(timeFreezePerFailHit);
    co_await engine::Wait::Seconds(timeFreezePerFailHit);
    controller->ChangeGameState(GameplayState::Normal);
}

}  // namespace lanesmith
