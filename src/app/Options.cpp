#include "app/Options.h"

#include <charconv>
#include <cstdlib>

namespace lanesmith {

namespace {
template <class T>
bool ParseNumber(const std::string& text, T& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}
}  // namespace

std::string HelpText() {
    return "Usage: lanesmith [options]\n"
           "\n"
           "A portrait tap game: tap the lane with the sword, forge a better weapon.\n"
           "\n"
           "Options:\n"
           "  --help             show this text and exit\n"
           "  --version          show the version and exit\n"
           "  --headless         run without a window or sound (fixed 1/60 s steps)\n"
           "  --frames N         quit after N frames\n"
           "  --seed S           seed the random source (repeatable runs)\n"
           "  --data-dir DIR     keep saves in DIR (default: $XDG_DATA_HOME/lanesmith or\n"
           "                     ~/.local/share/lanesmith)\n"
           "  --assets DIR       read the game's assets from DIR\n";
}

ParsedOptions ParseOptions(const std::vector<std::string>& args) {
    ParsedOptions parsed;
    Options& o = parsed.options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                parsed.error = arg + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--version") {
            o.version = true;
        } else if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--frames") {
            if (!value(v)) break;
            if (!ParseNumber(v, o.frames) || o.frames <= 0) {
                parsed.error = "--frames needs a positive whole number, not \"" + v + "\"";
                break;
            }
        } else if (arg == "--seed") {
            if (!value(v)) break;
            if (!ParseNumber(v, o.seed)) {
                parsed.error = "--seed needs a whole number, not \"" + v + "\"";
                break;
            }
        } else if (arg == "--data-dir") {
            if (!value(v)) break;
            o.dataDir = v;
        } else if (arg == "--assets") {
            if (!value(v)) break;
            o.assetsDir = v;
        } else {
            parsed.error = "unknown option \"" + arg + "\" (see --help)";
            break;
        }
    }
    return parsed;
}

std::filesystem::path DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "lanesmith";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local/share/lanesmith";
    return std::filesystem::current_path() / "lanesmith-data";
}

}  // namespace lanesmith
