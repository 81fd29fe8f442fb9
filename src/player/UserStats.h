#pragma once
// The player record: everything the game remembers about the player, in seven
// sub-records. UserManager owns the one live record; the text form is Serializer_UserStats.
//
// A record owns its sub-records and may be moved (the reader returns one by value); a
// moved-from record is only fit to be destroyed or assigned. Sub-records never move, so
// listeners of their events stay attached to the same objects for their whole life.
#include <memory>

#include "player/UserBuff.h"
#include "player/UserExtra.h"
#include "player/UserProgress.h"
#include "player/UserPurchase.h"
#include "player/UserTracking.h"
#include "player/UserTutorial.h"
#include "player/UserWallet.h"

namespace lanesmith {

class UserStats {
public:
    // All numbers 0, both switches off, every collection empty: the reader's start.
    UserStats();
    UserStats(UserStats&&) noexcept;
    UserStats& operator=(UserStats&&) noexcept;
    ~UserStats();

    // A new player: grade 1, a 100 percent gold rate, sound and music on, all else 0/empty.
    static UserStats Default();

    // Registers the four guarded sub-records (progress, wallet, bonus, extra) with
    // TamperCheck. A guarded sub-record replaced afterwards is watched in its turn.
    void Setup();
    bool IsSetUp() const { return setUp_; }

    UserProgress& Progress() { return *progress_; }
    const UserProgress& Progress() const { return *progress_; }
    UserWallet& Wallet() { return *wallet_; }
    const UserWallet& Wallet() const { return *wallet_; }
    UserPurchase& Purchase() { return *purchase_; }
    const UserPurchase& Purchase() const { return *purchase_; }
    UserTracking& Tracking() { return *tracking_; }
    const UserTracking& Tracking() const { return *tracking_; }
    UserBuff& Buff() { return *buff_; }
    const UserBuff& Buff() const { return *buff_; }
    UserExtra& Extra() { return *extra_; }
    const UserExtra& Extra() const { return *extra_; }
    UserTutorial& Tutorial() { return *tutorial_; }
    const UserTutorial& Tutorial() const { return *tutorial_; }

    // Whole replacement of a sub-record (not null). Listeners of the old one hear nothing
    // from the new one.
    void SetProgress(std::unique_ptr<UserProgress> progress);
    void SetWallet(std::unique_ptr<UserWallet> wallet);
    void SetPurchase(std::unique_ptr<UserPurchase> purchase);
    void SetTracking(std::unique_ptr<UserTracking> tracking);
    void SetBuff(std::unique_ptr<UserBuff> buff);
    void SetExtra(std::unique_ptr<UserExtra> extra);
    void SetTutorial(std::unique_ptr<UserTutorial> tutorial);

    // Equal stored values in every sub-record.
    bool operator==(const UserStats& other) const;

private:
    void WatchIfSetUp(const UserStats_Secured& record) const;

    std::unique_ptr<UserProgress> progress_;
    std::unique_ptr<UserWallet> wallet_;
    std::unique_ptr<UserPurchase> purchase_;
    std::unique_ptr<UserTracking> tracking_;
    std::unique_ptr<UserBuff> buff_;
    std::unique_ptr<UserExtra> extra_;
    std::unique_ptr<UserTutorial> tutorial_;
    bool setUp_ = false;
};

}  // namespace lanesmith
