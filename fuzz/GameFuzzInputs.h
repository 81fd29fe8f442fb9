#pragma once
// What the game's own floors read from outside: tuning.json with the ranges the start
// checks, and the command line. Shared by the fuzz targets and the corpus replay test,
// like PlatformFuzzInputs.h.
#include <string>
#include <string_view>
#include <vector>

#include "PlatformFuzzInputs.h"
#include "app/Options.h"
#include "scenes/TuningRanges.h"

namespace lanesmith::fuzz {

inline void FeedTuningConfig(std::string_view text) {
    const engine::Config config = FeedConfig(text, "tuning.json");
    try {
        TuningRanges::Check(config);
    } catch (const engine::ConfigError&) {
    }
}

// One argument a line; an understood line keeps the option contracts the game relies on.
inline void FeedCommandLine(std::string_view text) {
    std::vector<std::string> args;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        args.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    const ParsedOptions parsed = ParseOptions(args);
    if (!parsed.error.empty()) return;
    const Options& o = parsed.options;
    Require(o.frames >= 0 && o.autoplay >= 0 && o.width >= 0 && o.height >= 0);
    Require(o.screenshot.empty() || (o.frames > 0 && !o.headless));
    Require(o.report.empty() || o.autoplay > 0);
}

}  // namespace lanesmith::fuzz
