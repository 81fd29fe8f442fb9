#include "platform/backend/sdl/SoundLimiter.h"

#include <algorithm>
#include <cmath>

namespace lanesmith::engine {

SoundLimiter::SoundLimiter(int sampleRate, int channels)
    : channels_(std::max(1, channels)),
      release_(1.0f / (kReleaseSeconds * static_cast<float>(std::max(1, sampleRate)))),
      delay_(static_cast<std::size_t>(kLookAheadFrames * std::max(1, channels)), 0.0f),
      peaks_(kLookAheadFrames, 0.0f) {}

void SoundLimiter::Process(float* samples, std::size_t frames) {
    const auto channels = static_cast<std::size_t>(channels_);
    for (std::size_t f = 0; f < frames; ++f) {
        float* frame = samples + f * channels;
        // The incoming frame goes into the delay line; the one leaving it is played now.
        float* slot = &delay_[at_ * channels];
        float peak = 0;
        for (std::size_t c = 0; c < channels; ++c) {
            std::swap(frame[c], slot[c]);
            peak = std::max(peak, std::fabs(slot[c]));
        }
        peaks_[at_] = peak;
        at_ = (at_ + 1) % peaks_.size();

        // The gain every frame still in the line needs; reached by a ramp across the line,
        // so it holds by the time the loudest of them is played.
        const float loudest = *std::max_element(peaks_.begin(), peaks_.end());
        const float needed = loudest > kCeiling ? kCeiling / loudest : 1.0f;
        if (needed < gain_)
            gain_ = std::max(needed, gain_ - (gain_ - needed) * 8.0f / kLookAheadFrames);
        else
            gain_ = std::min(needed, gain_ + release_);
        for (std::size_t c = 0; c < channels; ++c)
            frame[c] = std::clamp(frame[c] * gain_, -kCeiling, kCeiling);
    }
}

}  // namespace lanesmith::engine
