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
    bool fixedSteps = false;  // with the window: 1/60 s a frame, as headless (repeatable bots)
    int frames = 0;  // 0: run until the window closes
    std::uint64_t seed = 0;
    std::filesystem::path dataDir;
    std::filesystem::path assetsDir;
    std::filesystem::path screenshot;   // draw offscreen and write the last frame here
    std::filesystem::path inputScript;  // play this script of input
    bool gallery = false;               // boot into the art gallery
    int width = 0, height = 0;          // --size: window size, or the screenshot's pixels
    int autoplay = 0;                   // runs the bot plays before quitting; 0: no bot
    std::filesystem::path report;       // with --autoplay: one CSV row per run goes here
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
