#include "sound/SoundInstance.h"

#include "frame/ExtensionClass.h"
#include "frame/RoutineUtils.h"

namespace lanesmith {

void SoundInstance::Init() {
    m_source = gameObject().GetComponent<engine::AudioSource>();
    if (!m_source) m_source = gameObject().AddComponent<engine::AudioSource>();
    SetActiveSelf(&gameObject(), false);
}

void SoundInstance::SetClip(const engine::AudioClip* clip, SoundPlayingMode mode, float volume) {
    SetActiveSelf(&gameObject(), true);
    const bool sameClip = clip != nullptr && clip == m_source->clip();
    m_source->SetClip(clip);
    m_source->SetVolume(volume);
    if (mode == SoundPlayingMode::Looping) {
        // A player that ran an effect before it was asked for music must not be hidden by
        // that effect's wait while the music plays.
        CancelPendingWait();
        // The same music asked for again keeps playing; it restarts only if it was stopped
        // (for instance by the object having been hidden in between).
        if (!sameClip || !m_source->isPlaying()) m_source->Play();
        m_source->SetLoop(true);
        return;
    }
    CancelPendingWait();
    m_source->SetLoop(false);
    m_source->Play();
    pendingWait = StartRoutine(ReleaseAfter(clip ? clip->length : 0.0f));
}

void SoundInstance::Stop() {
    m_source->Stop();
    m_source->SetClip(nullptr);
}

void SoundInstance::CancelPendingWait() {
    if (pendingWait) StopRoutine(pendingWait);
    pendingWait = {};
}

engine::Routine SoundInstance::ReleaseAfter(float seconds) {
    co_await RoutineUtils::Yielder::GetTimeYielder(seconds);
    pendingWait = {};
    SetActiveSelf(&gameObject(), false);
}

}  // namespace lanesmith
