#pragma once

namespace lanesmith {

// Kinds of monster. The tenth monster of every ten levels is the boss.
struct MobType {
    static constexpr int NORMAL = 0;
    static constexpr int CHEST = 1;
    static constexpr int BOSS = 2;
};

}  // namespace lanesmith
