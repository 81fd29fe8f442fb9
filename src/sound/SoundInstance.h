#pragma once
// One pooled sound player: an audio source on an object that is in use while shown. A
// one-shot clip hides the object (returning it to the pool) once the clip's length has
// passed in scaled game time; a looping clip keeps it until someone hides it.
#include "frame/FactoryInstance.h"
#include "platform/engine/AudioDevice.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/Routine.h"
#include "sound/SoundPlayingMode.h"

namespace lanesmith {

class SoundInstance : public FactoryInstance {
public:
    engine::AudioSource* m_source = nullptr;  // the object's audio source, found in Init
    engine::RoutineHandle pendingWait;        // the running end-of-effect wait, if any

    // Free while the object is not active in the scene (itself and its parents shown).
    bool isAvaiable() const override { return !gameObject().activeInHierarchy(); }
    // Finds the audio source (adding one when the template has none) and hides the object.
    void Init() override;

    // Shows the player and plays `clip`. Looping: a clip the source already holds keeps
    // playing and only takes the new volume. OneShot: restarts from the beginning and
    // frees the player after the clip's length (an earlier end-of-effect wait is dropped).
    void SetClip(const engine::AudioClip* clip, SoundPlayingMode mode, float volume);
    // Stops the source and removes its clip; the object stays shown (still reserved).
    void Stop();
    // A muted player keeps playing silently.
    void SetMute(bool mute) { m_source->SetMute(mute); }
    bool isMute() const { return m_source->mute(); }

private:
    void CancelPendingWait();
    engine::Routine ReleaseAfter(float seconds);
};

}  // namespace lanesmith
