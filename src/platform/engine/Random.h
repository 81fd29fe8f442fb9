#pragma once
// The game's one uniform random source. Seedable; tests can also script the next draws.
#include <cstdint>
#include <vector>

#include "platform/engine/Math.h"

namespace lanesmith::engine {

class Random {
public:
    static void InitState(std::uint64_t seed);
    // A real number in [min, max], both ends included.
    static float Range(float min, float max);
    // An integer in [min, max); min when max <= min.
    static int Range(int min, int max);
    // A uniform value in [0, 1].
    static float value();
    // A point inside the unit sphere.
    static Vector3 insideUnitSphere();

    // The next draws use these unit values (each in [0, 1]) in order before the generator:
    // a float range maps u to min + u * (max - min), an int range to min + floor(u * n),
    // kept below max.
    static void Script(std::vector<float> unitValues);
    static void ClearScript();
};

}  // namespace lanesmith::engine
