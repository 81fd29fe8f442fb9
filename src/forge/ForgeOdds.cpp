/*
 * Turns the draws it is handed into the outcome of one forge attempt, without touching the
 * weapon's record.
 */
#include "forge/ForgeOdds.h"

#include "data/WeaponData.h"
#include "platform/engine/Random.h"

namespace lanesmith {

ForgeOdds::Draws ForgeOdds::FromRandom() {
    return {[] { return engine::Random::Range(0.0f, 100.0f); },
            // The integer range leaves out its upper end.
            [] { return engine::Random::Range(kMinDropLevels, kMaxDropLevels + 1); }};
}

bool ForgeOdds::IsEnhance(const WeaponData& next) {
    return next.Enhance != 0;
}

ForgeOdds::Attempt ForgeOdds::Resolve(const WeaponData& current, const WeaponData& next,
                                      const Draws& draws) {
    // Strictly below: with a chance of 35, a roll of 34.9 succeeds and 35 fails.
    if (draws.percent() < next.ChanceToAlchemy) return {Outcome::Success, next.Enhance, next.Grade};
    if (IsEnhance(next)) return {Outcome::EnhanceFailed, current.Enhance, current.Grade};
    // From +10, a drop roll of 49 and a draw of 3 give +7 in the same grade.
    if (draws.percent() < kDropChance)
        return {Outcome::UpgradeDropped, current.Enhance - draws.levelsDropped(), current.Grade};
    return {Outcome::UpgradeUnharmed, current.Enhance, current.Grade};
}

}  // namespace lanesmith
