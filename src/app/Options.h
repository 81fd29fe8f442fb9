#pragma once
// The command line of the game.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace lanesmith {

struct Options {
    bool help = false;
    bool version = false;
    bool headless = false;
    int frames = 0;  // 0: run until the window closes
    std::uint64_t seed = 0;
    std::filesystem::path dataDir;
    std::filesystem::path assetsDir;
};

struct ParsedOptions {
    Options options;
    std::string error;  // empty when the command line was understood
};

ParsedOptions ParseOptions(const std::vector<std::string>& args);
std::string HelpText();
// --data-dir, else $XDG_DATA_HOME/lanesmith, else ~/.local/share/lanesmith.
std::filesystem::path DefaultDataDir();

}  // namespace lanesmith
