#pragma once
// Loading of the game's assets by path, relative to the assets folder. The folder is the
// one given by --assets, else the one FindAssetsDir finds from the program's own file, else
// (for a program run from its build tree only) the source tree's.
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
    // The running program's own file: /proc/self/exe where the system has it, else `argv0`
    // (a bare name looked up on PATH, as the shell found it). Empty when neither tells.
    static std::filesystem::path ExecutablePath(const char* argv0);
    // The assets folder for the program at `exe`: `assets/` beside it or up to two folders
    // up (a build tree), PREFIX/share/lanesmith for PREFIX/bin/lanesmith, then
    // `installedDir` (the data folder the build was configured to install to). Empty when
    // none of them holds assets.
    static std::filesystem::path FindAssetsDir(const std::filesystem::path& exe,
                                               const std::filesystem::path& installedDir = {});
    // Whether `path` lies inside the folder `dir` (both as the file system resolves them).
    static bool IsInside(const std::filesystem::path& path, const std::filesystem::path& dir);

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
