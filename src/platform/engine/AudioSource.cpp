/*
 * Times a clip by the engine's realtime clock and treats the device's voice as optional, so a
 * voice of 0 changes no timing. Play copies the clip and loop setting into the playing fields, and
 * isPlaying judges by those, not by a later SetClip. The clock and the device both come from the
 * current Engine.
 */
#include "platform/engine/AudioSource.h"

#include <cmath>
#include <utility>

#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"

namespace lanesmith::engine {
namespace {
AudioDevice& Device() {
    return Engine::Current().backend().audio();
}
}  // namespace

void AudioSource::SetVolume(float volume) {
    volume_ = Clamp01(volume);
    if (voice_) Device().SetVolume(voice_, EffectiveVolume());
}

void AudioSource::SetMute(bool mute) {
    mute_ = mute;
    if (voice_) Device().SetVolume(voice_, EffectiveVolume());
}

void AudioSource::SetLoop(bool loop) {
    loop_ = loop;
    if (!playing_ || playingLoops_ == loop) return;
    const double now = Time::realtimeSinceStartup();
    // Moves the start to that of the current pass, so isPlaying ends with it. A 3 s loop started
    // at 10 and switched off at 17 gives fmod(7, 3) = 1: the start becomes 16 and the end 19.
    if (!loop && playingClip_->length > 0)
        startedAt_ = now - std::fmod(now - startedAt_, static_cast<double>(playingClip_->length));
    // A one-shot clip that has already ended does not come back by turning looping on.
    if (loop && playingClip_->length > 0 && now - startedAt_ >= playingClip_->length) {
        playing_ = false;
        return;
    }
    playingLoops_ = loop;
    if (voice_) Device().SetLoop(voice_, loop);
}

void AudioSource::Play() {
    Stop();
    if (!clip_) return;
    playing_ = true;
    playingClip_ = clip_;
    playingLoops_ = loop_;
    startedAt_ = Time::realtimeSinceStartup();
    voice_ = Device().Play(*clip_, EffectiveVolume(), loop_);
}

void AudioSource::Stop() {
    // The voice is zeroed as it is stopped, so a repeated Stop sends the device nothing.
    if (voice_) Device().Stop(std::exchange(voice_, 0));
    playing_ = false;
    playingClip_ = nullptr;
}

bool AudioSource::isPlaying() const {
    if (!playing_ || !playingClip_) return false;
    if (playingLoops_) return true;
    return Time::realtimeSinceStartup() - startedAt_ < playingClip_->length;
}

}  // namespace lanesmith::engine
