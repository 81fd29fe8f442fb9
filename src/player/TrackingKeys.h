/*
 * Holds the statistics keys as compile-time constants, plus an array of them for code that needs
 * to walk the whole set.
 */
#pragma once
// Every tracking key the game writes or reads (UserTracking). Writers and readers use
// these names rather than spelling the words again.
#include <array>
#include <string_view>

namespace lanesmith {

// The words are written into the save next to their values and compared exactly. Changing one
// leaves the counter of an existing save under the old word, and the new word reads as 0. A key
// must not contain the record's separators "," and ";" or the container's "#".
struct TrackingKeys {
    static constexpr std::string_view MapUnlock = "map_unlock";
    static constexpr std::string_view MaxCombo = "max_combo";
    static constexpr std::string_view MaxDps = "max_dps";
    static constexpr std::string_view EarnGold = "earn_gold";
    static constexpr std::string_view KillMonsterAll = "kill_monster_all";
    static constexpr std::string_view KillBoss = "kill_boss";
    static constexpr std::string_view KillChest = "kill_chest";
    static constexpr std::string_view BlockTotalHit = "block_total_hit";
    static constexpr std::string_view BlockTrapHit = "block_trap_hit";
    static constexpr std::string_view BlockPoisonHit = "block_poison_hit";
    static constexpr std::string_view TimeTotalPlayed = "time_total_played";
    static constexpr std::string_view UpgradeAll = "upgrade_all";
    static constexpr std::string_view EnhanceAll = "enhance_all";
    static constexpr std::string_view UpgradeFail = "upgrade_fail";
    static constexpr std::string_view EnhanceFail = "enhance_fail";
    static constexpr std::string_view ShowRatePopup = "show_rate_popup";

    // A new key must be added here by hand and the size raised with it: too many entries fail to
    // compile, but too few leave empty views at the end.
    static constexpr std::array<std::string_view, 16> All = {
        MapUnlock,  MaxCombo,      MaxDps,       EarnGold,       KillMonsterAll,  KillBoss,
        KillChest,  BlockTotalHit, BlockTrapHit, BlockPoisonHit, TimeTotalPlayed, UpgradeAll,
        EnhanceAll, UpgradeFail,   EnhanceFail,  ShowRatePopup,
    };
};

}  // namespace lanesmith
