/*
 * Walks the numbers of a configuration and throws on the first one that its rule refuses. The
 * first rule whose ending fits the key is the sole judge of a number, so narrower endings must
 * come before wider ones; a number that fits no rule passes.
 */
#include "platform/engine/ConfigRanges.h"

#include <charconv>
#include <cmath>
#include <string>

#include "platform/engine/StdCompat.h"

namespace lanesmith::engine {
namespace {

// The shortest text that reads back as `value`, with "." whatever the locale.
std::string Text(double value) {
    if (std::trunc(value) == value && std::fabs(value) < 1e15)
        return std::to_string(static_cast<long long>(value));
    char buffer[32];
    const auto [end, ec] = compat::ToChars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::string("?");
}

}  // namespace

void ConfigRanges::Check(const Config& config, std::span<const ConfigRange> rules) {
    config.ForEachNumber([&](const std::string& path, std::string_view key, double value) {
        for (const ConfigRange& rule : rules) {
            if (!key.ends_with(rule.keyEnding)) continue;
            // NaN fails these comparisons and so is refused. With low 0, high 1 and aboveLow, 0 is
            // refused while 0.5 and 1 pass.
            const bool fits = (rule.aboveLow ? value > rule.low : value >= rule.low) &&
                              value <= rule.high && (!rule.whole || std::trunc(value) == value);
            if (fits) return;
            std::string range = rule.whole ? "a whole number from " : "a number from ";
            range += Text(rule.low) + (rule.aboveLow ? " (not included)" : "") + " to " +
                     Text(rule.high);
            throw ConfigError(path + ": " + Text(value) + " is not " + range);
        }
    });
}

}  // namespace lanesmith::engine
