#pragma once
// The forge's rules, apart from the panel that shows them: which step the weapon offers
// next, and what one paid attempt at that step comes to. The one place to change the odds.
//
// An attempt succeeds when its roll, drawn in [0, 100], is below the step's chance (the
// ChanceToAlchemy of the table row it leads to). A failed enhance leaves the weapon as it
// was. A failed upgrade drops the weapon's enhancement by 1 to 3 levels with a chance of
// kDropChance percent, and leaves it unharmed otherwise.
//
// Pure: the random draws come from ForgeDraws, asked in a fixed order (the roll, then for a
// failed upgrade the drop roll, then for a drop the levels lost), so a seeded or scripted
// source gives the same attempt every time.
#include <functional>

namespace lanesmith {

struct WeaponData;

class ForgeOdds {
public:
    // At this enhancement the next step is an upgrade to the next grade; below it, an enhance.
    static constexpr int kUpgradeAtEnhance = 10;
    // Percent chance that a failed upgrade drops the weapon's enhancement.
    static constexpr float kDropChance = 50;
    // The levels a drop takes away, both ends included.
    static constexpr int kMinDropLevels = 1;
    static constexpr int kMaxDropLevels = 3;

    enum class Outcome {
        Success,          // the weapon becomes the next step
        EnhanceFailed,    // unchanged
        UpgradeDropped,   // a failed upgrade that cost enhancement levels
        UpgradeUnharmed,  // a failed upgrade that cost nothing
    };

    // The draws an attempt may ask for.
    struct Draws {
        std::function<float()> percent;      // a roll in [0, 100]
        std::function<int()> levelsDropped;  // in [kMinDropLevels, kMaxDropLevels]
    };
    // Draws from the game's seedable random source.
    static Draws FromRandom();

    // What an attempt came to, and the weapon's enhancement and grade after it.
    struct Attempt {
        Outcome outcome = Outcome::EnhanceFailed;
        int enhance = 0;
        int grade = 0;
        bool IsSuccess() const { return outcome == Outcome::Success; }
        // Whether the weapon is no longer the one the attempt started from.
        bool ChangesWeapon() const {
            return outcome == Outcome::Success || outcome == Outcome::UpgradeDropped;
        }
    };

    // Whether the step offered at `enhanceLevel` is an upgrade (else an enhance).
    static bool IsUpgradeStep(int enhanceLevel) { return enhanceLevel == kUpgradeAtEnhance; }
    // Whether the step that leads to `next` is an enhance: it keeps the grade and raises
    // the level, where an upgrade starts the next grade at +0.
    static bool IsEnhance(const WeaponData& next);

    // One attempt from `current` at the step that leads to `next`.
    static Attempt Resolve(const WeaponData& current, const WeaponData& next, const Draws& draws);
};

}  // namespace lanesmith
