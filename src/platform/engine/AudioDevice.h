#pragma once
// Where AudioSources send their sound. The SDL backend mixes through SDL2_mixer; without a
// sound device (headless, screenshots, a machine without audio) the silent device takes
// every call and plays nothing. Timing never depends on the device: an AudioSource knows
// from its clip's length when it has finished, so the game behaves the same either way.
#include <cstdint>

#include "platform/engine/Resources.h"

namespace lanesmith::engine {

// A clip of the game's audio folder: its name, file and length in seconds.
using AudioClip = AudioClipInfo;

// Identifies one playing sound; 0 is none. Stale ids are ignored by the device.
using AudioVoice = std::uint32_t;

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    // False for the silent device.
    virtual bool IsAudible() const = 0;
    // Starts `clip` from its beginning at `volume` (0..1); returns its voice, or 0 when the
    // clip could not be played (the caller keeps its own timing regardless).
    virtual AudioVoice Play(const AudioClip& clip, float volume, bool loop) = 0;
    virtual void Stop(AudioVoice voice) = 0;
    virtual void SetVolume(AudioVoice voice, float volume) = 0;
    // Turns looping on or off for a voice that plays; off lets the current pass finish.
    virtual void SetLoop(AudioVoice voice, bool loop) = 0;

    // The device that plays nothing.
    static AudioDevice& Silent();
};

}  // namespace lanesmith::engine
