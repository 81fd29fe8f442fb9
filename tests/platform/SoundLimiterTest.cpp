// The last stage of the mix: loud sums are held under the ceiling, quiet sound passes
// through untouched (only later), whatever the size of the blocks the device asks for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/backend/sdl/SoundLimiter.h"

namespace lanesmith::engine {
namespace {

constexpr int kRate = 44100;

// Two seconds of stereo: a quiet tone, with a burst of effects four times full scale
// from 0.5 s to 0.6 s.
std::vector<float> QuietWithABurst() {
    std::vector<float> out;
    for (int f = 0; f < 2 * kRate; ++f) {
        const float t = static_cast<float>(f) / kRate;
        float s = 0.5f * std::sin(2 * 3.14159265f * 440 * t);
        if (t >= 0.5f && t < 0.6f) s += 4.0f * std::sin(2 * 3.14159265f * 97 * t);
        out.push_back(s);
        out.push_back(-s);
    }
    return out;
}

std::vector<float> Limited(std::vector<float> samples, std::size_t block) {
    SoundLimiter limiter(kRate, 2);
    for (std::size_t at = 0; at < samples.size() / 2; at += block)
        limiter.Process(samples.data() + at * 2, std::min(block, samples.size() / 2 - at));
    return samples;
}

TEST(SoundLimiter, HoldsALoudBurstUnderTheCeilingAndLeavesTheQuietPartsAlone) {
    const std::vector<float> in = QuietWithABurst();
    const std::vector<float> whole = Limited(in, in.size() / 2);
    const auto delay = static_cast<std::size_t>(SoundLimiter::kLookAheadFrames) * 2;
    float peak = 0;
    for (const float s : whole) peak = std::max(peak, std::fabs(s));
    EXPECT_LE(peak, SoundLimiter::kCeiling);
    // Before the burst comes into sight, and once the gain has come back after it, the
    // tone is exactly as it went in.
    const auto frame = [](double seconds) { return static_cast<std::size_t>(seconds * kRate) * 2; };
    for (std::size_t i = delay; i < frame(0.49); ++i) ASSERT_EQ(whole[i], in[i - delay]) << i;
    for (std::size_t i = frame(0.6) + delay + frame(SoundLimiter::kReleaseSeconds + 0.01);
         i < whole.size(); ++i)
        ASSERT_EQ(whole[i], in[i - delay]) << i;
    // The device asks for blocks of any size; the result does not depend on them.
    for (const std::size_t block : {1u, 7u, 1024u})
        EXPECT_EQ(Limited(in, block), whole) << block;
}

}  // namespace
}  // namespace lanesmith::engine
