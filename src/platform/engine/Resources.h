#pragma once
// Loading of the game's assets by path, relative to the assets folder. The folder is the
// one given by --assets, else `assets/` next to the executable, else the source tree's.
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Config.h"

namespace lanesmith::engine {

struct AudioClipInfo {
    std::string name;  // file name without extension
    std::filesystem::path path;
    float length = 0;  // seconds
};

class Resources {
public:
    static void SetAssetsDir(std::filesystem::path dir);
    static const std::filesystem::path& AssetsDir();
    // Finds the assets folder for an executable at `exe` (see above); empty when none.
    static std::filesystem::path FindAssetsDir(const std::filesystem::path& exe);

    // "Datas/weapons" reads assets/Datas/weapons.csv (or .txt); none when missing, and none
    // with `why` set ("weapons.csv: it is a folder, not a file") when a file is there but is
    // not one the game reads (see AssetFile).
    static std::optional<std::string> LoadText(std::string_view path, std::string* why = nullptr);
    // The length in seconds of a PCM WAV file from its header (data bytes / byte rate); 0
    // when the header cannot be read.
    static float WavLength(std::istream& in);
    // Every WAV clip in assets/<folder>, sorted by name, with its length.
    static std::vector<AudioClipInfo> LoadAudioFolder(std::string_view folder);
    // assets/<name>.json; throws ConfigError naming the file when missing or malformed.
    static Config LoadConfig(std::string_view name);
};

}  // namespace lanesmith::engine
