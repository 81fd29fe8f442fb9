#pragma once
// Ranges for the numbers of a configuration asset, checked once before anything starts, so
// that a value no game can play with (a pool of -1 objects, a tick of 0 seconds) stops the
// start with "tuning.json: BlockController.preloadInstance: -1 is not a whole number from
// 1 to 1000" instead of failing somewhere later.
//
// A rule applies to every number whose key (for a number in an array, the array's key)
// ends with the rule's ending; the first rule that applies decides. A number no rule names
// must lie within the last rule, the catch-all.
#include <span>
#include <string_view>

#include "platform/engine/Config.h"

namespace lanesmith::engine {

struct ConfigRange {
    std::string_view keyEnding;  // empty: every key (the catch-all)
    double low, high;
    bool whole = false;       // an integer
    bool aboveLow = false;    // low itself is refused (a duration that divides, a tick)
};

class ConfigRanges {
public:
    // Throws ConfigError naming the first number outside its range.
    static void Check(const Config& config, std::span<const ConfigRange> rules);
};

}  // namespace lanesmith::engine
