/*
 * Turns a list of clips into a map keyed by clip name; LoadFromPath hands its folder's clips and
 * full path to FromClips, so both ways in reject duplicates alike.
 */
#include "sound/SoundDictionary.h"

#include "platform/engine/Resources.h"

namespace lanesmith {

std::unique_ptr<SoundDictionary> SoundDictionary::LoadFromPath(std::string_view path) {
    return FromClips(engine::Resources::LoadAudioFolder(path),
                     (engine::Resources::AssetsDir() / std::string(path)).string());
}

std::unique_ptr<SoundDictionary> SoundDictionary::FromClips(std::vector<engine::AudioClip> clips,
                                                            std::string_view source) {
    auto dictionary = std::make_unique<SoundDictionary>();
    for (engine::AudioClip& clip : clips) {
        // The name is copied first because the clip itself is moved into the map, while the error
        // text below still needs it.
        std::string name = clip.name;
        if (!dictionary->dicts.emplace(name, std::move(clip)).second)
            throw SoundDictionaryError(std::string(source) + ": two sound clips are named \"" +
                                       name + "\"");
    }
    return dictionary;
}

const engine::AudioClip* SoundDictionary::GetClip(std::string_view name) const {
    auto it = dicts.find(name);
    return it == dicts.end() ? nullptr : &it->second;
}

}  // namespace lanesmith
