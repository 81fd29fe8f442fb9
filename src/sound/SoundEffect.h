#pragma once
// The effects channel: each effect plays once on a free player of the pool. Its mute
// state is stored under "__SOUNDFX__" (1 muted, 0 not); muting affects only effects started
// afterwards, effects already playing finish.
#include <string>
#include <string_view>

#include "platform/engine/Component.h"
#include "sound/SoundDictionary.h"
#include "sound/SoundInstanceFactory.h"

namespace lanesmith {

class SoundEffect : public engine::Component {
public:
    SoundDictionary* dictionary = nullptr;
    SoundInstanceFactory* factory = nullptr;
    const std::string key_soundFx = "__SOUNDFX__";
    bool m_isMute = false;

    // Plays the named clip once at `volume`. Muted, not set up, or a name without a clip:
    // nothing plays and no player is taken.
    void PlaySoundEffect(std::string_view soundName, float volume);
    void Mute();
    void Unmute();
    bool isMute() const { return m_isMute; }
};

}  // namespace lanesmith
