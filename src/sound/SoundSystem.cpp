/*
 * Builds the dictionary and the pool, then lends both to the two channels, which callers reach
 * through the singleton.
 */
#include "sound/SoundSystem.h"

#include <cassert>

#include "platform/engine/Prefs.h"

namespace lanesmith {

SoundEffect* SoundSystem::soundEffects() {
    SoundSystem* system = Instance();
    return system ? system->soundEffect : nullptr;
}

SoundBG* SoundSystem::soundBGs() {
    SoundSystem* system = Instance();
    return system ? system->soundBG : nullptr;
}

void SoundSystem::StartSystem() {
    assert(soundFactory && soundEffect && soundBG &&
           "wire the SoundSystem's factory and both channels before starting it");
    SingletonSystem::StartSystem();
    soundDictionary = SoundDictionary::LoadFromPath(dictionaryPath);
    // The pool must be filled before soundBG->Init below, which reserves a player from it.
    soundFactory->Init();
    soundEffect->dictionary = soundDictionary.get();
    soundEffect->factory = soundFactory;
    // With nothing stored the default 0 leaves effects audible; only a stored 1 mutes them.
    soundEffect->m_isMute = engine::Prefs::GetInt(soundEffect->key_soundFx, 0) == 1;
    soundBG->Init(soundDictionary.get(), soundFactory);
}

}  // namespace lanesmith
