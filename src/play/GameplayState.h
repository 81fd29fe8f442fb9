#pragma once
// The state of a run, which every sub-controller of the play field consults. `End` is
// final: only the next run's start leaves it.
#include <cstdint>

namespace lanesmith {

enum class GameplayState : std::int32_t {
    Normal = 0,   // the player's taps are accepted
    AutoTap = 1,  // an auto-combo hits by itself; taps are ignored
    Stunned = 2,  // a trap froze the player; taps are ignored
    End = 3,      // the run is over
};

}  // namespace lanesmith
