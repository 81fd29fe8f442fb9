/*
 * Checks that the timer adds each frame's length to the tracking value named by key_time, calling
 * the frame hook directly with chosen lengths.
 */
#include "player/GameTimer.h"

#include <gtest/gtest.h>

#include "player/UserManager.h"

namespace lanesmith {
namespace {

// Reaches the frame hook the engine would call.
class DrivenGameTimer : public GameTimer {
public:
    using GameTimer::GameTimer;
    using GameTimer::Update;
};

TEST(GameTimerTest, AddsEveryFrameToThePlayTime) {
    UserManager users;
    users.LoadDataFromDicts(SaveDict{});
    DrivenGameTimer timer(&users);
    // 120 frames of 0.25 make 30; a quarter is exact in binary, so no rounding builds up.
    for (int i = 0; i < 120; ++i) timer.Update(0.25f);
    EXPECT_DOUBLE_EQ(users.Stats().Tracking().GetValue("time_total_played"), 30.0);
}

TEST(GameTimerTest, FeedsItsAuthoredKey) {
    UserManager users;
    DrivenGameTimer timer(&users);
    timer.key_time = "time_in_menu";
    timer.Update(0.5f);
    EXPECT_EQ(users.Stats().Tracking().GetValue("time_in_menu"), 0.5);
    EXPECT_FALSE(users.Stats().Tracking().HasValue("time_total_played"));
}

TEST(GameTimerTest, KeepsCountingIntoTheRecordAfterAReset) {
    UserManager users;
    DrivenGameTimer timer(&users);
    timer.Update(2.0f);
    users.ClearAllData();
    // The reset drops the earlier 2.0, so only this frame's 0.5 may be found.
    timer.Update(0.5f);
    EXPECT_EQ(users.Stats().Tracking().GetValue("time_total_played"), 0.5);
}

}  // namespace
}  // namespace lanesmith
