#pragma once
// Values of a loaded player record that no play can produce (a hand-edited or damaged save
// that still reads) are set right before anything reads them, each change said in words:
// - a weapon that is not a row of the ladder becomes the highest row not above it (the
//   first row when it is below the ladder);
// - negative gold becomes 0;
// - a gold-rate bonus of 0 percent or less becomes no bonus; negative runs become 0;
// - a statistics counter of the game below 0 becomes 0, and the two read as whole numbers
//   (highest map level, best combo) are held below the bounds the screens can count to;
// - a wait that ends later than the longest one play sets from now (the poison rest, the
//   video offer's cooldown) ends that long from now instead: a hand-edited save, or one
//   kept while the clock's own store was lost, would otherwise lock the player out;
// - a poison rest the reader could not read as a whole number is taken as the longest rest
//   from now (no rest while the clock is unknown).
// Keys the game does not know are kept as they are.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/WeaponDataDictionary.h"
#include "player/UserStats.h"

namespace lanesmith {

class RecordRepair {
public:
    // Far above what any play reaches, and low enough that the first monster level of any
    // offered map (ten levels a map) stays a whole number the game can count.
    static constexpr double kMostMapLevel = 1'000'000;
    static constexpr double kMostCombo = 1'000'000'000;

    // The longest waits play sets (from the tuning) and the clocks they are counted on.
    struct Waits {
        std::optional<std::int64_t> restClockNow;  // the rest clock's reading; none: unknown
        std::int64_t longestRest = 0;              // seconds a poisoned end rests the player
        std::string playTimeKey;                   // the play-time counter of the video offer
        double longestVideoCooldown = 0;           // seconds of play between video rewards
    };

    // What was set right, one line per value ("gold -5 → 0"); empty when nothing was.
    static std::vector<std::string> SetRight(UserStats& stats, const WeaponDataDictionary& weapons,
                                             const Waits& waits);
};

}  // namespace lanesmith
