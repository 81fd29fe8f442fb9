#pragma once
// Every sound clip of the game by its asset name (the file name without extension). The
// dictionary owns the clips; audio sources borrow pointers to them, which stay valid for
// the dictionary's whole life (map nodes never move).
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/AudioDevice.h"

namespace lanesmith {

class SoundDictionaryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SoundDictionary {
public:
    std::map<std::string, engine::AudioClip, std::less<>> dicts;

    // Every clip of the resource folder `path`. Throws SoundDictionaryError when two clips
    // share a name.
    static std::unique_ptr<SoundDictionary> LoadFromPath(std::string_view path);
    // The same from a list of clips; `source` names their origin in the error.
    static std::unique_ptr<SoundDictionary> FromClips(std::vector<engine::AudioClip> clips,
                                                      std::string_view source);

    // The clip of that name, or null.
    const engine::AudioClip* GetClip(std::string_view name) const;
};

}  // namespace lanesmith
