#pragma once
// Internal to the SDL backend. The last stage of the mix: a look-ahead peak limiter on
// interleaved float frames. The mix is summed in float, so a pile of effects (a busy
// auto-combo, thirty coins at once) may add up past full scale; the limiter lowers the
// gain just before such a peak arrives and lets it back up over kReleaseSeconds, so the
// output never reaches kCeiling. Below the ceiling it passes the sound through unchanged,
// only kLookAheadFrames later: a quiet moment keeps its loudness.
//
// It runs on the sound device's own thread (inside the mixer's callback) and keeps only
// state of its own.
#include <cstddef>
#include <vector>

namespace lanesmith::engine {

class SoundLimiter {
public:
    static constexpr float kCeiling = 0.89f;  // -1 dB below full scale
    static constexpr int kLookAheadFrames = 64;
    static constexpr float kReleaseSeconds = 0.15f;

    SoundLimiter(int sampleRate, int channels);

    // Limits `frames` frames of `channels` interleaved samples in place.
    void Process(float* samples, std::size_t frames);
    // The gain applied to the last frame, 1 when nothing was limited.
    float gain() const { return gain_; }
    int channels() const { return channels_; }

private:
    int channels_;
    float release_;  // per-frame step of the gain back towards 1
    float gain_ = 1;
    // The delay line, kLookAheadFrames frames, and each frame's peak across channels.
    std::vector<float> delay_;
    std::vector<float> peaks_;
    std::size_t at_ = 0;
};

}  // namespace lanesmith::engine
