/*
 * Checks one UserStats in a fixed order: weapon, gold, gold bonus, tracking counters, then the
 * waits. A step writes a replacement where a value falls outside its range and appends a line with
 * the old and the new value to a shared list, so an untouched record gives an empty list. The
 * counters go before the waits because the limit for the video offer is computed from the
 * play-time counter.
 */
#include "player/RecordRepair.h"

#include <limits>
#include <utility>

#include "data/InvariantNumber.h"
#include "player/TrackingKeys.h"

namespace lanesmith {
namespace {

std::string Number(double value) {
    return InvariantNumber::FormatGeneral(value);
}

constexpr const char* kBecomes = " \u2192 ";  // an arrow: short enough for the dialog

std::string Weapon(int grade, int enhance) {
    return std::to_string(grade) + " +" + std::to_string(enhance);
}

// One pass finds either the stored step itself, which ends the search without a change, or the
// greatest row below it. Pairs compare by grade first and enhance second, so the result does not
// depend on the table's order. With rows 1 +0, 1 +5 and 2 +0, a stored 1 +7 becomes 1 +5.
void SetRightWeapon(UserProgress& progress, const WeaponDataDictionary& weapons,
                    std::vector<std::string>& changes) {
    const int grade = progress.WeaponGrade(), enhance = progress.WeaponEnhance();
    const std::pair<int, int> stored{grade, enhance};
    const WeaponData* below = nullptr;
    for (const WeaponData& row : weapons.Datas()) {
        const std::pair<int, int> step{row.Grade, row.Enhance};
        if (step == stored) return;
        if (step < stored && (!below || std::pair{below->Grade, below->Enhance} < step))
            below = &row;
    }
    // Reached without a row below when the whole ladder lies above the stored step. An empty table
    // offers nothing to move to, so the weapon then stays as it is.
    if (!below && !weapons.Datas().empty()) below = &weapons.Datas().front();
    if (!below) return;
    // The enhance comes first here, the reverse of the pairs compared above.
    progress.SetWeaponProgress(below->Enhance, below->Grade);
    changes.push_back("weapon " + Weapon(grade, enhance) + kBecomes +
                      Weapon(below->Grade, below->Enhance));
}

void SetRightTracking(UserTracking& tracking, std::vector<std::string>& changes) {
    for (std::string_view key : TrackingKeys::All) {
        const auto* stored = tracking.Tracks().Find(key);
        // A counter that is not in the record is left out rather than created as 0.
        if (!stored) continue;
        double most = -1;  // no bound above
        if (key == TrackingKeys::MapUnlock) most = RecordRepair::kMostMapLevel;
        if (key == TrackingKeys::MaxCombo) most = RecordRepair::kMostCombo;
        // Copied before the write, because stored points into the list that SetValue changes.
        const double value = *stored;
        // A negative most means no upper bound. A MapUnlock of 2,000,000 becomes 1,000,000, and
        // any counter at -3 becomes 0.
        const double right = value < 0 ? 0 : (most >= 0 && value > most ? most : value);
        if (right == value) continue;
        tracking.SetValue(key, right);
        changes.push_back(std::string(key) + " " + Number(value) + kBecomes + Number(right));
    }
}

// After the counters: the play time the offer waits on is set right first.
void SetRightWaits(UserStats& stats, const RecordRepair::Waits& waits,
                   std::vector<std::string>& changes) {
    UserExtra& extra = stats.Extra();
    const double played = stats.Tracking().GetValue(waits.playTimeKey);
    if (const double offer = extra.NextVideoAdsTime();
        offer > played + waits.longestVideoCooldown) {
        // With 1000 s played, a longest cooldown of 300 s and an offer at 5000, the offer moves to
        // 1300 and the line reads 4000 s to 300 s: the report gives time left, not the stored
        // moment.
        extra.SetNextVideoAdsTime(played + waits.longestVideoCooldown);
        changes.push_back("video offer in " + Number(offer - played) + " s" + kBecomes +
                          Number(waits.longestVideoCooldown) + " s");
    }
    // A clock past any reading a rest could be set from leaves the rest to it.
    const bool clockKnown =
        waits.restClockNow &&
        *waits.restClockNow <= std::numeric_limits<std::int64_t>::max() - waits.longestRest;
    // A rest that could not be read is taken as the longest one, as a rest too long is: it
    // ends no later than any play could have set it. Without a clock to count it on, none.
    if (const auto unreadable = extra.UnreadablePoisonUtils()) {
        // Clearing the note keeps a later run from repairing the same text again. The local copy
        // still holds the text for the report.
        extra.SetUnreadablePoisonUtils(std::nullopt);
        extra.SetPoisonUtils(clockKnown ? *waits.restClockNow + waits.longestRest : 0);
        changes.push_back("unreadable poison rest " + *unreadable + kBecomes +
                          (clockKnown ? std::to_string(waits.longestRest) + " s" : "none"));
        return;
    }
    if (!clockKnown) return;
    const std::int64_t now = *waits.restClockNow;
    // The sum cannot overflow, since clockKnown has already bounded the clock by the largest value
    // minus the longest rest.
    if (const std::int64_t rest = extra.PoisonUtils(); rest > now + waits.longestRest) {
        extra.SetPoisonUtils(now + waits.longestRest);
        // The time left is taken in doubles because the integer difference could overflow when the
        // clock reading is negative.
        changes.push_back("poison rest " +
                          Number(static_cast<double>(rest) - static_cast<double>(now)) + " s" +
                          kBecomes + std::to_string(waits.longestRest) + " s");
    }
}

}  // namespace

std::vector<std::string> RecordRepair::SetRight(UserStats& stats,
                                                const WeaponDataDictionary& weapons,
                                                const Waits& waits) {
    std::vector<std::string> changes;
    SetRightWeapon(stats.Progress(), weapons, changes);

    if (const double gold = stats.Wallet().Gold(); gold < 0) {
        stats.Wallet().SetGold(0);
        changes.push_back("gold " + Number(gold) + kBecomes + "0");
    }

    UserBuff& buff = stats.Buff();
    const int multiply = buff.Multiply(), times = buff.Times();
    if (multiply <= 0) {
        // The runs go with the rate, so none of them carries over to the plain 100 percent.
        buff.SetMultiply(100);
        buff.SetTimes(0);
        changes.push_back("gold bonus " + std::to_string(multiply) + "%" + kBecomes + "none");
    } else if (times < 0) {
        // The rate is kept: 150 percent with -2 runs becomes 150 percent with 0 runs, which
        // UserBuff::IsDefault counts as no bonus.
        buff.SetTimes(0);
        changes.push_back("gold bonus runs " + std::to_string(times) + kBecomes + "0");
    }

    SetRightTracking(stats.Tracking(), changes);
    SetRightWaits(stats, waits, changes);
    return changes;
}

}  // namespace lanesmith
