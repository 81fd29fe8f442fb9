/*
 * Turns the command-line arguments into an Options value, supplies the help text and picks the
 * fallback folder for saves. Parsing has two stages: handlers registered on an engine::CommandLine
 * write into the Options, then checks on combinations of options look at the result. Failures come
 * back as text in ParsedOptions::error, which main prints before exiting with code 2, ahead of
 * acting on any option. Parsing leaves dataDir empty unless the player names a folder, and main
 * then asks DefaultDataDir for one.
 */
#include "app/Options.h"

#include <cstdint>
#include <cstdlib>
#include <limits>

#include "platform/engine/CommandLine.h"

namespace lanesmith {

// Nothing ties this text to the handlers in ParseOptions, so an option added or changed there has
// to be changed here by hand.
std::string HelpText() {
    return "Usage: lanesmith [options]\n"
           "\n"
           "A portrait tap game: tap the lane with the sword, forge a better weapon.\n"
           "\n"
           "Options:\n"
           "  --help             show this text and exit\n"
           "  --version          show the version and exit\n"
           "  --headless         run without a window or sound (fixed 1/60 s steps)\n"
           "  --fixed-steps      with the window: every frame is 1/60 s of game time, as\n"
           "                     headless, so that --autoplay repeats (in a browser the\n"
           "                     frames then run as fast as the page can step them)\n"
           "  --frames N         quit after N frames\n"
           "  --seed S           seed the random source (repeatable runs)\n"
           "  --data-dir DIR     keep saves in DIR (default: $XDG_DATA_HOME/lanesmith or\n"
           "                     ~/.local/share/lanesmith)\n"
           "  --assets DIR       read the game's assets from DIR\n"
           "  --screenshot FILE  draw offscreen (no display or sound needed), write the last\n"
           "                     frame as a PNG and quit; needs --frames N (frame N - 1,\n"
           "                     counting from 0, is the one written)\n"
           "  --input FILE       play a script of input, one event a line:\n"
           "                       at FRAME click X Y | down X Y | up X Y | move X Y\n"
           "                       at FRAME touch X Y [X2 Y2]   a finger's tap (two fingers\n"
           "                         that land at once); touchdown F X Y | touchmove F X Y |\n"
           "                         touchup F X Y for finger F (1 to 10)\n"
           "                       at FRAME wheel X Y NOTCHES (negative: down the list)\n"
           "                       at FRAME key NAME | keydown NAME | keyup NAME\n"
           "                       at FRAME text \"TYPED\"  typed into the focused text field\n"
           "                         (\\\" is a quote, \\\\ a backslash)\n"
           "                       at FRAME pause | resume   (the window leaves / comes back)\n"
           "                     (X Y in layout units of 720 x 1280, y down; FRAME counts\n"
           "                     from 0; NAME is A, D, Escape, Space, Enter, Left, Right, F11,\n"
           "                     Backspace, Delete, Tab, Home, End, Shift or Paste)\n"
           "  --gallery          show every sprite of the art set instead of the game\n"
           "  --size WxH         the window's size, or the screenshot's size in pixels\n"
           "  --autoplay RUNS    a bot plays RUNS loops through the real screens (menu, level\n"
           "                     choice, run, result, forge, shop), prints one line per run\n"
           "                     and a summary, and quits; works headless and with the window\n"
           "  --report FILE.csv  with --autoplay: write one row per run to FILE.csv\n"
           "\n"
           "Without --headless or --screenshot the game opens a window; F11 toggles full\n"
           "screen, Escape is the back key, A and D tap the lanes.\n";
}

// Check error before using options: on a failure the options set so far are still in the result.
ParsedOptions ParseOptions(const std::vector<std::string>& args) {
    ParsedOptions parsed;
    Options& o = parsed.options;
    constexpr int kMostFrames = std::numeric_limits<int>::max();
    // Builds the handler for an option that names a file or folder. The inner lambda keeps a
    // reference to the field itself, so the field has to outlive the CommandLine; both are locals
    // here, and parsed is declared first.
    auto path = [](std::filesystem::path& out) {
        // An empty name would quietly mean "the default": refuse it instead.
        return [&out](const std::string& v) {
            if (v.empty()) return false;
            out = v;
            return true;
        };
    };
    engine::CommandLine line;
    line.Flag({"--help", "-h"}, [&] { o.help = true; });
    line.Flag({"--version"}, [&] { o.version = true; });
    line.Flag({"--headless"}, [&] { o.headless = true; });
    line.Flag({"--fixed-steps"}, [&] { o.fixedSteps = true; });
    line.Flag({"--gallery"}, [&] { o.gallery = true; });
    // The lower bound of 1 keeps 0 free to mean that no limit was given.
    line.Value("--frames", "a positive whole number", [&](const std::string& v) {
        return engine::CommandLine::ReadWholeNumber(v, o.frames, 1, kMostFrames);
    });
    // The whole 64-bit range is accepted, 0 included, which is also the default: --seed 0 gives
    // the same options as no --seed.
    line.Value("--seed", "a whole number", [&](const std::string& v) {
        return engine::CommandLine::ReadWholeNumber(v, o.seed, std::uint64_t{0},
                                                    std::numeric_limits<std::uint64_t>::max());
    });
    line.Value("--autoplay", "a positive number of runs", [&](const std::string& v) {
        return engine::CommandLine::ReadWholeNumber(v, o.autoplay, 1, kMostFrames);
    });
    line.Value("--data-dir", "a folder", path(o.dataDir));
    line.Value("--assets", "a folder", path(o.assetsDir));
    line.Value("--screenshot", "a file name", path(o.screenshot));
    line.Value("--input", "a file name", path(o.inputScript));
    line.Value("--report", "a file name", path(o.report));
    // Splits at the first x: 720x1280 gives width 720 and height 1280. Both must be at least 1, so
    // a width and height of 0 still mean that no size was given.
    line.Value("--size", "WIDTHxHEIGHT in whole numbers", [&](const std::string& v) {
        const std::size_t x = v.find('x');
        return x != std::string::npos &&
               engine::CommandLine::ReadWholeNumber(v.substr(0, x), o.width, 1, kMostFrames) &&
               engine::CommandLine::ReadWholeNumber(v.substr(x + 1), o.height, 1, kMostFrames);
    });
    parsed.error = line.Parse(args);

    // The combination checks wait until the whole line is read, so the order of the options does
    // not matter. Each runs only while error is empty, so the first message is kept.
    if (parsed.error.empty() && !o.report.empty() && o.autoplay <= 0)
        parsed.error = "--report writes the bot's runs, so it needs --autoplay RUNS";
    if (parsed.error.empty() && o.autoplay > 0 && o.gallery)
        parsed.error = "--autoplay plays the game, so it cannot go with --gallery";
    // A screenshot needs a drawing backend, which --headless does not create, and a frame count to
    // stop at: with --frames 60 the run ends after frame 59, the one saved unless a bot quits
    // sooner.
    if (parsed.error.empty() && !o.screenshot.empty()) {
        if (o.headless)
            parsed.error = "--screenshot draws the game, so it cannot go with --headless";
        else if (o.frames <= 0)
            parsed.error = "--screenshot needs --frames N (how many frames to run first)";
    }
    return parsed;
}

// A variable that is set but empty counts as unset; otherwise an empty XDG_DATA_HOME would give
// the relative path lanesmith. The path is only composed here, not created.
std::filesystem::path DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "lanesmith";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local/share/lanesmith";
    // With neither variable set, the saves depend on the folder the game is started from.
    return std::filesystem::current_path() / "lanesmith-data";
}

}  // namespace lanesmith
