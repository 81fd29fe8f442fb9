/*
 * Supplies one shared audio device that makes no sound, built on the first Silent() call; its Play
 * returns voice 0, so AudioSource makes no further device calls for that sound.
 */
#include "platform/engine/AudioDevice.h"

namespace lanesmith::engine {
namespace {

class SilentAudioDevice final : public AudioDevice {
public:
    bool IsAudible() const override { return false; }
    AudioVoice Play(const AudioClip&, float, bool) override { return 0; }
    void Stop(AudioVoice) override {}
    void SetVolume(AudioVoice, float) override {}
    void SetLoop(AudioVoice, bool) override {}
};

}  // namespace

AudioDevice& AudioDevice::Silent() {
    static SilentAudioDevice device;
    return device;
}

}  // namespace lanesmith::engine
