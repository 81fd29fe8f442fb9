/*
 * Drives the countdown through the play fixture and reads back its two numbers: CurrentTimer, the
 * length of the bar, and CurrentTime, what is left of it. The fixture sets round values before
 * StartRun, then the tests tap sword or hazard blocks and step the harness. Each test builds its
 * own fixture, so no clock state carries over.
 */
#include <gtest/gtest.h>

#include "PlayTestSupport.h"
#include "platform/gui/Image.h"

namespace lanesmith {
namespace {

using testing::PlayFixture;

// The countdown of the worked examples: a 10 s bar that each tap shortens by 0.1 s down to
// 5 s, and sword taps that add a tenth of the bar. No auto-combo gets in the way.
struct TimerFixture : PlayFixture {
    TimerFixture() {
        timer->baseTimer = 10;
        timer->timerDecreasePerHit = 0.1f;
        timer->timerLimit = 5;
        timer->percentIncreasePerHit = 0.1f;
        blocks->comboMark = 1000;
    }
    float Fill() const { return hud->image_timebar->fillAmount(); }
};

TEST(Countdown, BeforeTheFirstTapTheBarStaysFull) {
    TimerFixture f;
    f.StartRun();
    // Three times the 10 s bar, so a clock that started early would have ended the run.
    f.harness.AdvanceSeconds(30);
    EXPECT_EQ(f.gameplay->GameState(), GameplayState::Normal);
    EXPECT_FLOAT_EQ(f.timer->CurrentTime(), 10);
    EXPECT_FLOAT_EQ(f.Fill(), 1);
    EXPECT_FALSE(f.timer->IsCountingDown());
}

TEST(Countdown, SwordTapsRefillAShareOfAShrinkingBar) {
    TimerFixture f;
    f.StartRun();
    f.TapSword();
    EXPECT_FLOAT_EQ(f.timer->CurrentTimer(), 9.9f);
    EXPECT_FLOAT_EQ(f.timer->CurrentTime(), 9.9f);  // 10 + 0.99, capped at the bar
    // Sixty taps in all: fifty bring the bar from 10 to 5, and ten more must not take it lower.
    for (int i = 0; i < 59; ++i) f.TapSword();
    EXPECT_FLOAT_EQ(f.timer->CurrentTimer(), 5);  // the floor, reached after 50 taps
    f.harness.AdvanceSeconds(3);
    const float before = f.timer->CurrentTime();
    // A refill at the floor is a tenth of 5, or 0.5. With less than 4.5 left the cap cannot hide
    // part of it.
    ASSERT_LT(before, 4.5f);
    f.TapSword();
    EXPECT_NEAR(f.timer->CurrentTime() - before, 0.5f, 1e-5);
    EXPECT_FLOAT_EQ(f.timer->CurrentTimer(), 5);
}

TEST(Countdown, ATrapShortensTheBarButNotTheTime) {
    TimerFixture f;
    f.StartRun();
    f.TapHazard(BlockState::Trap);
    EXPECT_FLOAT_EQ(f.timer->CurrentTimer(), 9.9f);
    EXPECT_FLOAT_EQ(f.timer->CurrentTime(), 10);  // more than the bar for a moment
    EXPECT_FLOAT_EQ(f.Fill(), 1);
    EXPECT_EQ(f.gameplay->GameState(), GameplayState::Stunned);
    // The extra 0.02 s is a little over one frame at 60 frames a second, so the recovery has had
    // its turn.
    f.harness.AdvanceSeconds(f.timer->timeFreezePerFailHit + 0.02);
    EXPECT_EQ(f.gameplay->GameState(), GameplayState::Normal);
    f.TapSword();
    EXPECT_LE(f.timer->CurrentTime(), f.timer->CurrentTimer());
}

TEST(Countdown, TheClockRunsOutDuringAStunAndTheLateRecoveryIsIgnored) {
    TimerFixture f;
    // The stun must outlast the 0.3 s left on the clock.
    f.timer->timeFreezePerFailHit = 1;
    f.StartRun();
    f.TapSword();
    ASSERT_TRUE(f.harness.StepUntil([&] { return f.timer->CurrentTime() <= 0.3f; }, 60 * 20));
    f.TapHazard(BlockState::Trap);
    ASSERT_EQ(f.gameplay->GameState(), GameplayState::Stunned);
    // Past the 0.3 s that were left, but before the recovery due after 1 s.
    f.harness.AdvanceSeconds(0.5);
    EXPECT_EQ(f.gameplay->GameState(), GameplayState::End);
    EXPECT_EQ(f.gameplay->Reason(), LoseReason::TimeOut);
    EXPECT_FALSE(f.timer->IsCountingDown());
    // Now the recovery time has passed too, and it must not bring the run back to Normal.
    f.harness.AdvanceSeconds(1);
    EXPECT_EQ(f.gameplay->GameState(), GameplayState::End);
}

TEST(Countdown, AnAutoComboOnlyRefillsAndNeverShortensTheBar) {
    TimerFixture f;
    f.blocks->comboMark = 10;
    f.StartRun();
    for (int i = 0; i < 9; ++i) f.TapSword();
    // Draining the clock first leaves room for the refills to show.
    ASSERT_TRUE(f.harness.StepUntil([&] { return f.timer->CurrentTime() < 0.5f; }, 60 * 20));
    f.TapSword();
    ASSERT_EQ(f.gameplay->GameState(), GameplayState::AutoTap);
    // Read after the tenth tap, so whatever that tap did to the bar is already included.
    const float bar = f.timer->CurrentTimer();
    float last = f.timer->CurrentTime();
    while (f.gameplay->GameState() == GameplayState::AutoTap) {
        f.harness.Step();
        // The frame the combo ends in drains again.
        if (f.gameplay->GameState() == GameplayState::AutoTap) {
            EXPECT_GE(f.timer->CurrentTime(), last);
        }
        EXPECT_LE(f.timer->CurrentTime(), bar);
        last = f.timer->CurrentTime();
    }
    EXPECT_EQ(f.gameplay->GameState(), GameplayState::Normal);
    EXPECT_FLOAT_EQ(f.timer->CurrentTimer(), bar);
    EXPECT_GT(f.timer->CurrentTime(), 0.5f);
}

TEST(Countdown, APoisonedEndLeavesTheClockAlone) {
    TimerFixture f;
    f.StartRun();
    f.TapSword();
    f.harness.AdvanceSeconds(1);
    f.TapHazard(BlockState::Poison);
    // Taken after the poison, so any later change would come from a clock still running.
    const float left = f.timer->CurrentTime();
    f.harness.AdvanceSeconds(3);
    EXPECT_FLOAT_EQ(f.timer->CurrentTime(), left);
    EXPECT_EQ(f.gameplay->Reason(), LoseReason::Poisoned);
}

}  // namespace
}  // namespace lanesmith
