#include "scenes/TuningRanges.h"

#include <array>

#include "platform/engine/ConfigRanges.h"

namespace lanesmith {
namespace {

using engine::ConfigRange;

constexpr double kDay = 86400;

// First match wins: the specific endings come before the general ones.
constexpr std::array kRules = {
    // Pools reserve their objects at once.
    ConfigRange{"reloadInstance", 1, 1000, true},
    // A repeating tick of 0 would repeat without end within one frame.
    ConfigRange{"Tick", 0, 60, false, true},
    ConfigRange{"SortingOrder", -1000, 1000, true},
    ConfigRange{"sortingOrder", -1000, 1000, true},
    ConfigRange{"sprite_order_front", -1000, 1000, true},
    ConfigRange{"sprite_order_behind", -1000, 1000, true},
    ConfigRange{"orderNumb", 0, 100, true},
    ConfigRange{"comboMark", 1, 1000, true},
    ConfigRange{"autoHitCount", 1, 1000, true},
    ConfigRange{"waveCount", 1, 1000, true},
    ConfigRange{"levelStep", 1, 100, true},
    ConfigRange{"videoAdsTimes", 1, 1000, true},
    ConfigRange{"videoAdsMultiply", 1, 100000, true},
    ConfigRange{"Monster", 0, 1000, true},  // gold bags a monster can burst into
    ConfigRange{"tapsPerSecond", 0, 1000, false, true},
    ConfigRange{"updateRate", 0, 60, false, true},
    ConfigRange{"sparkRate", 0, 100000},
    // Shares, chances and alphas.
    ConfigRange{"Share", 0, 1},
    ConfigRange{"Chance", 0, 1},
    ConfigRange{"Alpha", 0, 1},
    ConfigRange{"Volume", 0, 1},
    // Durations in seconds.
    ConfigRange{"Time", 0, kDay},
    ConfigRange{"time", 0, kDay},
    ConfigRange{"_Time", 0, kDay},
    ConfigRange{"Timer", 0, kDay},
    ConfigRange{"Limit", 0, kDay},
    ConfigRange{"Delay", 0, kDay},
    ConfigRange{"delay", 0, kDay},
    ConfigRange{"Lifetime", 0, kDay},
    ConfigRange{"cooldown", 0, kDay},
    ConfigRange{"Seconds", 0, kDay},
    // Per hit: seconds taken off or a share added.
    ConfigRange{"Hit", 0, 100},
    // Positions, sizes, speeds and factors: anything on or near the 720 x 1280 layout.
    ConfigRange{"", -100000, 100000},
};

}  // namespace

void TuningRanges::Check(const engine::Config& tuning) {
    engine::ConfigRanges::Check(tuning, kRules);
}

}  // namespace lanesmith
