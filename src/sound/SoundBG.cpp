/*
 * Plays looping background music through one sound instance and keeps the mute choice in the
 * preferences. Mute and Unmute store it even before Init has supplied an instance; Init then
 * applies it.
 */
#include "sound/SoundBG.h"

#include "frame/ExtensionClass.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"

namespace lanesmith {

void SoundBG::Init(SoundDictionary* dictionary, SoundInstanceFactory* factory) {
    soundDictionary = dictionary;
    soundInstance = factory->GetInstance();
    SetActiveSelf(&soundInstance->gameObject(), true);
    // A stored 1 means muted; with nothing stored, the default 0 leaves the music unmuted.
    soundInstance->SetMute(engine::Prefs::GetInt(key_soundBG, 0) == 1);
}

void SoundBG::PlayBackgroundSound(std::string_view soundName, float volume) {
    if (!soundInstance) return;
    const engine::AudioClip* clip = soundDictionary ? soundDictionary->GetClip(soundName) : nullptr;
    // The insertion succeeds only for a name not reported before, so a repeated request logs once;
    // the null clip still goes to SetClip.
    if (!clip && reportedMissing_.emplace(soundName).second)
        engine::Log::Warning("No music clip named \"" + std::string(soundName) + "\"");
    soundInstance->SetClip(clip, SoundPlayingMode::Looping, volume);
}

void SoundBG::Stop() {
    if (soundInstance) soundInstance->Stop();
}

void SoundBG::Mute() {
    if (soundInstance) soundInstance->SetMute(true);
    engine::Prefs::SetInt(key_soundBG, 1);
}

void SoundBG::Unmute() {
    if (soundInstance) soundInstance->SetMute(false);
    engine::Prefs::SetInt(key_soundBG, 0);
}

bool SoundBG::isMute() const {
    return soundInstance ? soundInstance->isMute() : engine::Prefs::GetInt(key_soundBG, 0) == 1;
}

}  // namespace lanesmith
