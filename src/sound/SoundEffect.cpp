/*
 * Starts effects on pooled players and writes each mute change to the preferences, from which
 * SoundSystem::StartSystem reads it back.
 */
#include "sound/SoundEffect.h"

#include "platform/engine/Prefs.h"

namespace lanesmith {

void SoundEffect::PlaySoundEffect(std::string_view soundName, float volume) {
    if (m_isMute || !dictionary || !factory) return;
    const engine::AudioClip* clip = dictionary->GetClip(soundName);
    if (!clip) return;
    // SetClip shows the player, which keeps it out of the pool until the clip's length has passed.
    factory->GetInstance()->SetClip(clip, SoundPlayingMode::OneShot, volume);
}

void SoundEffect::Mute() {
    m_isMute = true;
    engine::Prefs::SetInt(key_soundFx, 1);
}

void SoundEffect::Unmute() {
    m_isMute = false;
    engine::Prefs::SetInt(key_soundFx, 0);
}

}  // namespace lanesmith
