/*
 * Builds the player record from separately allocated sub-records and controls when the guarded
 * ones are watched. A record starts unwatched; Setup registers its guarded parts and sets a flag,
 * and from then on the setters register replacements too. The old part needs no step of its own,
 * because its destructor takes it off the watch list.
 */
#include "player/UserStats.h"

#include <cassert>
#include <utility>

#include "player/TamperCheck.h"

namespace lanesmith {

UserStats::UserStats()
    : progress_(std::make_unique<UserProgress>()),
      wallet_(std::make_unique<UserWallet>()),
      purchase_(std::make_unique<UserPurchase>()),
      tracking_(std::make_unique<UserTracking>()),
      buff_(std::make_unique<UserBuff>()),
      extra_(std::make_unique<UserExtra>()),
      tutorial_(std::make_unique<UserTutorial>()) {}

// Moving hands over the pointers and leaves the source's null, so its getters must not be used
// until it is assigned again. The sub-records stay at their addresses, so entries in the watch
// list remain valid.
UserStats::UserStats(UserStats&&) noexcept = default;
UserStats& UserStats::operator=(UserStats&&) noexcept = default;
UserStats::~UserStats() = default;

// The result is not set up; UserManager::Replace does that once the record has its final owner.
UserStats UserStats::Default() {
    UserStats stats;
    stats.Progress().SetWeaponGrade(1);
    stats.Buff().SetMultiply(100);
    stats.Extra().SetSound(true);
    stats.Extra().SetMusic(true);
    return stats;
}

// Calling this again is harmless, since Watch skips addresses it already holds. UserManager's
// UnwatchRecord undoes this list, so a sub-record added here belongs there as well.
void UserStats::Setup() {
    setUp_ = true;
    TamperCheck::Watch(*progress_);
    TamperCheck::Watch(*wallet_);
    TamperCheck::Watch(*buff_);
    TamperCheck::Watch(*extra_);
}

void UserStats::WatchIfSetUp(const UserStats_Secured& record) const {
    // Before Setup a replacement stays unwatched, and Setup later registers whichever sub-record
    // is then in place.
    if (setUp_) TamperCheck::Watch(record);
}

void UserStats::SetProgress(std::unique_ptr<UserProgress> progress) {
    assert(progress && "SetProgress needs a sub-record");
    // Destroys the old sub-record, so references taken earlier from Progress() dangle from here
    // on. The other setters do the same to theirs.
    progress_ = std::move(progress);
    WatchIfSetUp(*progress_);
}

void UserStats::SetWallet(std::unique_ptr<UserWallet> wallet) {
    assert(wallet && "SetWallet needs a sub-record");
    wallet_ = std::move(wallet);
    WatchIfSetUp(*wallet_);
}

void UserStats::SetPurchase(std::unique_ptr<UserPurchase> purchase) {
    assert(purchase && "SetPurchase needs a sub-record");
    purchase_ = std::move(purchase);
}

void UserStats::SetTracking(std::unique_ptr<UserTracking> tracking) {
    assert(tracking && "SetTracking needs a sub-record");
    tracking_ = std::move(tracking);
}

void UserStats::SetBuff(std::unique_ptr<UserBuff> buff) {
    assert(buff && "SetBuff needs a sub-record");
    buff_ = std::move(buff);
    WatchIfSetUp(*buff_);
}

void UserStats::SetExtra(std::unique_ptr<UserExtra> extra) {
    assert(extra && "SetExtra needs a sub-record");
    extra_ = std::move(extra);
    WatchIfSetUp(*extra_);
}

void UserStats::SetTutorial(std::unique_ptr<UserTutorial> tutorial) {
    assert(tutorial && "SetTutorial needs a sub-record");
    tutorial_ = std::move(tutorial);
}

bool UserStats::operator==(const UserStats& other) const {
    // setUp_ is left out, so a live record can equal one just read from text.
    return Progress() == other.Progress() && Wallet() == other.Wallet() &&
           Purchase() == other.Purchase() && Tracking() == other.Tracking() &&
           Buff() == other.Buff() && Extra() == other.Extra() && Tutorial() == other.Tutorial();
}

}  // namespace lanesmith
