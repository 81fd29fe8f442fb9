#pragma once
// One achievement: a title, a description with the placeholder {0} for the goal being
// worked on, the tracking key whose counter measures it, and its rising goal values (the
// panel labels goal indices 0 to 9 with the numerals I to X).
#include <string>
#include <vector>

#include "data/BaseData.h"

namespace lanesmith {

// The goal being worked on for a counter value: its index and its value.
struct AchievementProgress {
    double maximum = 0;
    int nextLevel = 0;
};

struct AchievementData : BaseData {
    std::string Title;
    std::string DescriptionFormat;
    bool IsBigValue = false;  // show values in the short form of BigNumbConversion
    std::string TrackKey;
    std::vector<double> Goals;

    // The first goal strictly greater than `current`; the last goal once every goal is
    // reached (a counter equal to a goal works on the next one). A row without goals gives
    // index 0 and maximum 0.
    AchievementProgress GetProgress(double current) const;
    // The description with every {0} replaced by the goal at `nextLevel` (clamped to the
    // goals), in the short form when IsBigValue, otherwise in the general number format.
    std::string FormatTarget(int nextLevel) const;
};

}  // namespace lanesmith
