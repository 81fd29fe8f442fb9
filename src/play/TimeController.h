#pragma once
// The run's countdown. Two numbers: the remaining time and the bar length (the most the
// remaining time can be). The countdown starts with the player's first tap and drains with
// the frame time; sword taps refill a share of the bar, and so does every frame of an
// auto-combo; every tap of the player shortens the bar, down to `timerLimit`. A trap
// stuns the player while the countdown keeps draining. At zero the run ends by TimeOut.
#include "frame/OnAction.h"
#include "platform/engine/Routine.h"
#include "play/BaseController.h"
#include "play/BlockState.h"

namespace lanesmith {

class TimeController : public BaseController {
public:
    // Tuning, seconds unless said otherwise.
    float baseTimer = 10;
    float timerDecreasePerHit = 0.05f;
    float timerLimit = 3;
    float percentIncreasePerHit = 0.08f;      // fraction of the bar per sword tap
    float percentIncreasePerAutoHit = 0.01f;  // fraction of the bar per auto-combo frame
    float timeFreezePerFailHit = 0.6f;

    float CurrentTime() const { return current_time; }
    float CurrentTimer() const { return current_timer; }
    bool IsCountingDown() const { return static_cast<bool>(loop); }

protected:
    void OnInit() override;
    void OnStartGame() override;
    void OnEndGame() override {}

private:
    void BlockController_OnUserHitBlock(BlockState state);
    void BlockController_OnUserFirstAction();
    void ShowTime();
    engine::Routine CountdownLoop();
    engine::Routine StunRoutine();

    float current_time = 0;
    float current_timer = 0;
    engine::RoutineHandle loop;
};

}  // namespace lanesmith
