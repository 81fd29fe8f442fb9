#pragma once
// The range of every number in assets/tuning.json, checked before anything starts (see
// engine::ConfigRanges): pool sizes a pool can hold, durations that are not negative,
// ticks above 0, shares from 0 to 1, sorting orders and counts as whole numbers.
#include "platform/engine/Config.h"

namespace lanesmith {

class TuningRanges {
public:
    // Throws engine::ConfigError naming the first number out of its range.
    static void Check(const engine::Config& tuning);
};

}  // namespace lanesmith
