#pragma once
// Small numeric helpers of the play field.
#include <cmath>

#include "platform/engine/Math.h"

namespace lanesmith {

class PlayMath {
public:
    // Moves `current` towards `target` by at most `maxDelta` (never past it).
    static engine::Vector3 MoveTowards(engine::Vector3 current, engine::Vector3 target,
                                       float maxDelta) {
        const engine::Vector3 delta = target - current;
        const float distance = delta.Magnitude();
        if (distance <= maxDelta || distance == 0) return target;
        return current + delta * (maxDelta / distance);
    }
    static float Distance(engine::Vector3 a, engine::Vector3 b) { return (a - b).Magnitude(); }
    // Whole number nearest to `value`, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
    // Independent of the floating-point rounding mode.
    static double RoundHalfEven(double value) {
        const double floor = std::floor(value);
        const double fraction = value - floor;
        if (fraction < 0.5) return floor;
        if (fraction > 0.5) return floor + 1;
        return std::fmod(floor, 2.0) == 0 ? floor : floor + 1;
    }
};

}  // namespace lanesmith
