#pragma once
// A sound player on an object: a clip, a volume, looping and mute. Play starts the clip
// from its beginning; isPlaying turns false once the clip's length has passed in real time
// (a looping clip plays until stopped), whether or not a sound device exists. Muting keeps
// the clip running silently, as a phone's mute switch would. Deactivating or destroying the
// object stops it.
//
// The clip is borrowed: whoever loaded it (the sound system's dictionary) keeps it alive
// for as long as any source holds it.
#include "platform/engine/AudioDevice.h"
#include "platform/engine/Component.h"

namespace lanesmith::engine {

class AudioSource : public Component {
public:
    const AudioClip* clip() const { return clip_; }
    // Changing the clip does not stop the one playing; the next Play uses the new one.
    void SetClip(const AudioClip* clip) { clip_ = clip; }
    float volume() const { return volume_; }
    void SetVolume(float volume);
    bool loop() const { return loop_; }
    // Takes effect at once on the clip that plays: off lets the current pass finish.
    void SetLoop(bool loop);
    bool mute() const { return mute_; }
    void SetMute(bool mute);

    // Starts the clip from its beginning (restarts it when it plays); no clip: nothing.
    void Play();
    void Stop();
    bool isPlaying() const;

protected:
    void OnDisable() override { Stop(); }

private:
    float EffectiveVolume() const { return mute_ ? 0.0f : volume_; }

    const AudioClip* clip_ = nullptr;
    const AudioClip* playingClip_ = nullptr;
    float volume_ = 1;
    bool loop_ = false;
    bool mute_ = false;
    bool playing_ = false;
    bool playingLoops_ = false;
    double startedAt_ = 0;
    AudioVoice voice_ = 0;
};

}  // namespace lanesmith::engine
