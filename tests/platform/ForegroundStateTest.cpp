#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/backend/sdl/ForegroundState.h"

namespace lanesmith::engine {
namespace {

using Reason = ForegroundState::Reason;

struct Step {
    Reason reason;
    bool holds;
    std::optional<InputEventType> raises;
    bool pausedAfter;
};

// One Pause when the first reason appears, one Resume when the last one goes, nothing
// for the changes in between or for a report that changes nothing.
TEST(ForegroundState, PausesOnceWhileAnyReasonHolds) {
    const std::vector<Step> steps{
        {Reason::Unfocused, false, std::nullopt, false},  // focus at start: no change
        {Reason::Unfocused, true, InputEventType::Pause, true},
        {Reason::Minimised, true, std::nullopt, true},   // minimised after losing focus
        {Reason::Minimised, false, std::nullopt, true},  // restored, still without focus
        {Reason::Unfocused, false, InputEventType::Resume, false},
        {Reason::Minimised, false, std::nullopt, false},  // a restore while in front
        {Reason::Background, true, InputEventType::Pause, true},
        {Reason::Background, true, std::nullopt, true},
        {Reason::Unfocused, true, std::nullopt, true},
        {Reason::Background, false, std::nullopt, true},
        {Reason::Unfocused, false, InputEventType::Resume, false},
    };
    ForegroundState state;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(state.Set(steps[i].reason, steps[i].holds), steps[i].raises) << "step " << i;
        EXPECT_EQ(state.paused(), steps[i].pausedAfter) << "step " << i;
    }
}

}  // namespace
}  // namespace lanesmith::engine
