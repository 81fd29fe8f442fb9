#pragma once
#include <cstdint>

namespace lanesmith {

// What a block of a lane is. Every pair holds exactly one Sword.
enum class BlockState : std::int32_t {
    Sword = 0,
    Trap = 1,
    Poison = 2,
};

}  // namespace lanesmith
