#pragma once
// The music channel: one looping player taken from the pool at start-up and kept for good.
// Its mute state is stored under "__SOUNDBG__" (1 muted, 0 not) in the preference store;
// the store reaches the disk with its next flush.
#include <set>
#include <string>
#include <string_view>

#include "platform/engine/Component.h"
#include "sound/SoundDictionary.h"
#include "sound/SoundInstance.h"
#include "sound/SoundInstanceFactory.h"

namespace lanesmith {

class SoundBG : public engine::Component {
public:
    SoundDictionary* soundDictionary = nullptr;
    SoundInstance* soundInstance = nullptr;  // the reserved music player
    const std::string key_soundBG = "__SOUNDBG__";

    // Reserves a player from `factory` (shown at once, so the pool never hands it to an
    // effect) and mutes it when the stored state says so.
    void Init(SoundDictionary* dictionary, SoundInstanceFactory* factory);

    // Loops the named music at `volume`; the music already playing only changes volume.
    // A name the dictionary lacks stops the music (nothing plays) and is reported once.
    void PlayBackgroundSound(std::string_view soundName, float volume);
    void Stop();
    void Mute();
    void Unmute();
    bool isMute() const;

private:
    std::set<std::string, std::less<>> reportedMissing_;
};

}  // namespace lanesmith
