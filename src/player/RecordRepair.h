#pragma once
// Values of a loaded player record that no play can produce (a hand-edited or damaged save
// that still reads) are set right before anything reads them, each change said in words:
// - a weapon that is not a row of the ladder becomes the highest row not above it (the
//   first row when it is below the ladder);
// - negative gold becomes 0;
// - a gold-rate bonus of 0 percent or less becomes no bonus; negative runs become 0;
// - a statistics counter of the game below 0 becomes 0, and the two read as whole numbers
//   (highest map level, best combo) are held below the bounds the screens can count to.
// Keys the game does not know are kept as they are.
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

    // What was set right, one line per value ("gold -5 → 0"); empty when nothing was.
    static std::vector<std::string> SetRight(UserStats& stats, const WeaponDataDictionary& weapons);
};

}  // namespace lanesmith
