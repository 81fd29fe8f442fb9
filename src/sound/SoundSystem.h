#pragma once
// The sound system: every clip of one resource folder, a pool of sound players and two
// channels, the looping music (SoundBG) and one-shot effects (SoundEffect). The players
// are children of the system's object, so they survive scene changes with it.
//
//   SoundSystem::soundBGs()->PlayBackgroundSound("bg_main", 0.9f);
//   SoundSystem::soundEffects()->PlaySoundEffect("sfx_end", 1.0f);
//
// Both accessors are null while no sound system exists (tests that build no systems).
#include <memory>
#include <string>

#include "frame/SingletonSystem.h"
#include "sound/SoundBG.h"
#include "sound/SoundDictionary.h"
#include "sound/SoundEffect.h"
#include "sound/SoundInstanceFactory.h"

namespace lanesmith {

class SoundSystem : public SingletonSystem<SoundSystem> {
public:
    using SingletonSystem::SingletonSystem;

    std::string dictionaryPath = "audio";  // authored
    std::unique_ptr<SoundDictionary> soundDictionary;
    SoundInstanceFactory* soundFactory = nullptr;  // authored
    SoundEffect* soundEffect = nullptr;            // authored
    SoundBG* soundBG = nullptr;                    // authored

    static SoundEffect* soundEffects();
    static SoundBG* soundBGs();

    // Loads the clips, fills the pool and sets both channels up with their stored mute
    // states. Throws SoundDictionaryError on two clips of one name.
    void StartSystem() override;
};

}  // namespace lanesmith
