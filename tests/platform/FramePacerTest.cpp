// When the frames of a window begin, where the display does not pace them: on a grid, so a
// late frame is made up by the next rather than pushing every later one back, and a stall
// starts a new grid rather than a burst of frames to catch up.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/backend/sdl/FramePacer.h"

namespace lanesmith::engine {
namespace {

constexpr double kPeriod = 0.010;

struct Frame {
    double work;      // seconds the frame runs once begun
    double wokeLate;  // seconds its sleep overran the start asked for
};

// When each frame began, the pacer asked at the end of the frame before.
std::vector<double> Starts(const std::vector<Frame>& frames) {
    FramePacer pacer;
    std::vector<double> starts;
    double now = 0;
    for (const Frame& frame : frames) {
        const double start = pacer.StartOf(now, kPeriod);
        if (start > now) now = start + frame.wokeLate;
        starts.push_back(now);
        now += frame.work;
    }
    return starts;
}

TEST(FramePacer, FramesBeginOnAGridOfThePeriod) {
    struct Case {
        std::string what;
        std::vector<Frame> frames;
        std::vector<double> starts;
    };
    const Case cases[] = {
        {"work of any length under a period",
         {{0.002, 0}, {0.009, 0}, {0.004, 0}, {0, 0}},
         {0, 0.010, 0.020, 0.030}},
        {"a late wake-up is not carried into the next frames",
         {{0.001, 0}, {0.001, 0.003}, {0.001, 0}, {0.001, 0}},
         {0, 0.013, 0.020, 0.030}},
        {"a frame that ran long: the next begins at once, the one after on the grid",
         {{0.015, 0}, {0.002, 0}, {0.002, 0}},
         {0, 0.015, 0.020}},
        {"a stall of more than a period: a new grid from where it stands, no burst",
         {{0.035, 0}, {0.002, 0}, {0.002, 0}},
         {0, 0.035, 0.045}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<double> starts = Starts(c.frames);
        ASSERT_EQ(starts.size(), c.starts.size());
        for (std::size_t i = 0; i < starts.size(); ++i)
            EXPECT_NEAR(starts[i], c.starts[i], 1e-9) << i;
    }
}

TEST(FramePacer, JitteryFramesNeverDriftOffTheGrid) {
    std::vector<Frame> frames;
    for (int i = 0; i < 600; ++i)
        frames.push_back({0.001 * (i % 9), 0.0005 * (i % 5)});  // work and oversleep vary
    const std::vector<double> starts = Starts(frames);
    for (std::size_t i = 0; i < starts.size(); ++i) {
        const double grid = kPeriod * static_cast<double>(i);
        EXPECT_GE(starts[i], grid - 1e-9) << i;
        EXPECT_LE(starts[i], grid + frames[i].wokeLate + 1e-9) << i;
    }
}

}  // namespace
}  // namespace lanesmith::engine
