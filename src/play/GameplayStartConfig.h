#pragma once

namespace lanesmith {

// What a run starts from.
struct GameplayStartConfig {
    int startLevel = 1;  // monster level of the run's first monster (levels start at 1)
};

}  // namespace lanesmith
