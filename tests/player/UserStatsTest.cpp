/*
 * Pins down the rules of UserStats and its parts: starting values, equality, when events are
 * raised, and how values stack, rise or are counted. The record hands out its parts by reference,
 * so a test changes a part in place and reads the result from that part or from the whole record.
 * Handlers write to captured local variables, which show how often and at what moment an event
 * came. That moment differs: gold handlers run before the new amount is stored, weapon handlers
 * after both values are.
 */
#include "player/UserStats.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/TrackingKeys.h"

namespace lanesmith {
namespace {

TEST(UserStatsTest, DefaultIsANewPlayer) {
    const UserStats stats = UserStats::Default();
    EXPECT_EQ(stats.Progress().WeaponGrade(), 1);
    EXPECT_EQ(stats.Progress().WeaponEnhance(), 0);
    EXPECT_EQ(stats.Progress().MaxMonsterUnlocked(), 0);
    EXPECT_EQ(stats.Wallet().Gold(), 0);
    EXPECT_EQ(stats.Buff().Multiply(), 100);
    EXPECT_EQ(stats.Buff().Times(), 0);
    EXPECT_TRUE(stats.Buff().IsDefault());
    EXPECT_EQ(stats.Extra().NextVideoAdsTime(), 0);
    EXPECT_EQ(stats.Extra().PoisonUtils(), 0);
    EXPECT_TRUE(stats.Extra().Sound());
    EXPECT_TRUE(stats.Extra().Music());
    EXPECT_TRUE(stats.Tracking().Tracks().empty());
    EXPECT_FALSE(stats.Purchase().HasAnyItem());
    EXPECT_TRUE(stats.Tutorial().Tutorials().empty());
}

// A record built without Default() is blank rather than a new player: grade and rate are 0, where
// a new player has 1 and 100. Code that needs a playable start must call Default().
TEST(UserStatsTest, PlainRecordIsAllZeroAndSwitchedOff) {
    const UserStats stats;
    EXPECT_EQ(stats.Progress().WeaponGrade(), 0);
    EXPECT_EQ(stats.Buff().Multiply(), 0);
    EXPECT_FALSE(stats.Extra().Sound());
    EXPECT_FALSE(stats.Extra().Music());
    EXPECT_FALSE(stats == UserStats::Default());
}

TEST(UserStatsTest, EqualityComparesEverySubRecord) {
    using Change = void (*)(UserStats&);
    // Each sub-record has at least one entry, so leaving one out of the comparison makes its entry
    // fail. The tracking entry stores 0 under a new key: GetValue reads 0 with or without it, so
    // equality has to look at the keys too.
    const std::vector<Change> changes = {
        [](UserStats& s) { s.Progress().SetMaxMonsterUnlocked(3); },
        [](UserStats& s) { s.Progress().SetWeaponEnhance(2); },
        [](UserStats& s) { s.Wallet().SetGold(5); },
        [](UserStats& s) { s.Purchase().AddItem("gem"); },
        [](UserStats& s) { s.Tracking().SetValue("kill_boss", 0); },
        [](UserStats& s) { s.Buff().SetTimes(1); },
        [](UserStats& s) { s.Extra().SetPoisonUtils(7); },
        [](UserStats& s) { s.Extra().SetMusic(false); },
        [](UserStats& s) { s.Tutorial().AddShowedTutorial("intro_shop"); },
    };
    for (std::size_t i = 0; i < changes.size(); ++i) {
        // Built afresh on each pass, so that an earlier change cannot hide one that equality
        // misses.
        UserStats stats = UserStats::Default();
        changes[i](stats);
        EXPECT_FALSE(stats == UserStats::Default()) << "change " << i;
    }
}

// The handler gets the new amount as its argument while Gold() still returns the old one. Going
// from 10 to 25, it hears 25 and reads 10, so it can work out the gain of 15. A handler that needs
// the new amount must use the argument.
TEST(UserWalletTest, GoldEventComesBeforeTheValueIsStored) {
    UserWallet wallet;
    wallet.SetGold(10);
    std::vector<double> heard, seenDuring;
    wallet.onGoldChanged.Subscribe([&](double value) {
        heard.push_back(value);
        seenDuring.push_back(wallet.Gold());
    });

    wallet.SetGold(25);
    EXPECT_EQ(heard, std::vector<double>{25});
    EXPECT_EQ(seenDuring, std::vector<double>{10});
    EXPECT_EQ(wallet.Gold(), 25);
}

TEST(UserWalletTest, SameGoldRaisesNothing) {
    UserWallet wallet;
    int raised = 0;
    wallet.onGoldChanged.Subscribe([&](double) { ++raised; });
    wallet.SetGold(0);
    // Negative zero equals zero when compared as a number, so this is no change. Only the step
    // from 0 to 40 raises the event.
    wallet.SetGold(-0.0);
    wallet.SetGold(40);
    wallet.SetGold(40);
    wallet.AddGold(0);
    EXPECT_EQ(raised, 1);
}

// A refused spend changes nothing and raises nothing. Spending exactly the balance is allowed, so
// 100 of 100 leaves 0. The two events come from that spend and from adding 12.5.
TEST(UserWalletTest, SpendTakesOnlyWhatIsThere) {
    UserWallet wallet;
    wallet.SetGold(100);
    int raised = 0;
    wallet.onGoldChanged.Subscribe([&](double) { ++raised; });

    EXPECT_FALSE(wallet.SpendGold(100.5));
    EXPECT_EQ(wallet.Gold(), 100);
    EXPECT_EQ(raised, 0);
    EXPECT_TRUE(wallet.SpendGold(100));
    EXPECT_EQ(wallet.Gold(), 0);
    wallet.AddGold(12.5);
    EXPECT_EQ(wallet.Gold(), 12.5);
    EXPECT_EQ(raised, 2);
}

// SetWeaponProgress takes the enhance value first and the grade second, and stores both before its
// single event, so a handler never sees a new grade beside an old enhance value. The separate
// setters are silent, so listeners do not learn of changes made through them.
TEST(UserProgressTest, WeaponChangeIsRaisedOnceWithBothValuesStored) {
    UserProgress progress;
    int raised = 0, enhanceSeen = -1, gradeSeen = -1;
    progress.OnWeaponChange.Subscribe([&] {
        ++raised;
        progress.GetWeaponValue(enhanceSeen, gradeSeen);
    });

    progress.SetWeaponEnhance(4);
    progress.SetWeaponGrade(2);
    progress.SetMaxMonsterUnlocked(9);
    EXPECT_EQ(raised, 0) << "the plain setters raise nothing";

    progress.SetWeaponProgress(7, 3);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(enhanceSeen, 7);
    EXPECT_EQ(gradeSeen, 3);
}

TEST(UserBuffTest, AddStackStacksTheSameRateAndReplacesAnother) {
    UserStats stats = UserStats::Default();
    UserBuff& buff = stats.Buff();
    struct Step {
        int multiply, times;
        int wantMultiply, wantTimes;
    };
    // The steps build on each other, starting from rate 100 with 0 runs. The second 200 adds 3
    // runs to 3 and gives 6; rate 300 then drops those 6 and starts with its own 1. Adding 0 runs
    // at the same rate changes nothing.
    const Step steps[] = {
        {200, 3, 200, 3}, {200, 3, 200, 6}, {300, 1, 300, 1}, {300, 0, 300, 1}, {100, 2, 100, 2},
    };
    for (const Step& step : steps) {
        // Asked before AddStack, which sets the rate to the step's own and would make the answer
        // true each time.
        EXPECT_EQ(buff.CanStack(step.multiply), buff.Multiply() == step.multiply);
        buff.AddStack(step.multiply, step.times);
        EXPECT_EQ(buff.Multiply(), step.wantMultiply);
        EXPECT_EQ(buff.Times(), step.wantTimes);
    }
}

TEST(UserBuffTest, IsDefaultWhenTheRateIsPlainOrNoRunIsLeft) {
    struct Case {
        int multiply, times;
        bool isDefault;
    };
    // A rate of 100 counts as default even with 5 runs left, and so does 150 with none. Rate 50
    // for one run does not: a rate below 100 is a buff too.
    const Case cases[] = {
        {100, 0, true}, {150, 0, true}, {100, 5, true}, {200, 3, false}, {50, 1, false},
    };
    for (const Case& c : cases) {
        UserBuff buff;
        buff.SetMultiply(c.multiply);
        buff.SetTimes(c.times);
        EXPECT_EQ(buff.IsDefault(), c.isDefault) << c.multiply << "% for " << c.times;
    }
}

TEST(UserTrackingTest, AbsentKeysReadZeroAndAreNotCreated) {
    UserTracking tracking;
    EXPECT_EQ(tracking.GetValue(TrackingKeys::KillBoss), 0);
    // Checked after the read above, so a lookup that inserted the key would be caught.
    EXPECT_FALSE(tracking.HasValue(TrackingKeys::KillBoss));
    tracking.AddValue(TrackingKeys::KillBoss, 2);
    EXPECT_EQ(tracking.GetValue("kill_boss"), 2);
    tracking.AddValue("kill_boss", 0.5);
    EXPECT_EQ(tracking.GetValue("kill_boss"), 2.5);
    EXPECT_EQ(tracking.GetValue("Kill_Boss"), 0) << "keys are case-sensitive";
    tracking.SetValue("max_dps", 7);
    // SetValue overwrites even with a lower number, unlike RaiseToMax.
    tracking.SetValue("max_dps", 3);
    EXPECT_EQ(tracking.GetValue("max_dps"), 3);
    ASSERT_EQ(tracking.Tracks().size(), 2u);
    EXPECT_EQ(tracking.Tracks().begin()->first, "kill_boss") << "first added, first listed";
}

TEST(UserTrackingTest, RaiseToMax) {
    UserTracking tracking;
    // The new value must be strictly greater, and a refused raise leaves the key absent instead of
    // storing 0.
    EXPECT_FALSE(tracking.RaiseToMax("max_dps", 0)) << "0 is not above an absent 0";
    EXPECT_FALSE(tracking.HasValue("max_dps"));
    EXPECT_TRUE(tracking.RaiseToMax("max_dps", 12.5));
    EXPECT_FALSE(tracking.RaiseToMax("max_dps", 12.25));
    EXPECT_EQ(tracking.GetValue("max_dps"), 12.5);

    // Whole counts compare with the stored value truncated.
    tracking.SetValue("max_combo", 5.7);
    // The stored 5.7 counts as 5 here, so 5 is refused and 6 is accepted and stored.
    EXPECT_FALSE(tracking.RaiseToMaxWhole("max_combo", 5));
    EXPECT_TRUE(tracking.RaiseToMaxWhole("max_combo", 6));
    EXPECT_EQ(tracking.GetValue("max_combo"), 6);
}

// Adding the same item again raises its count, so two gems and one key read as 2 and 1. An unknown
// item counts as 0.
TEST(UserPurchaseTest, CountsItems) {
    UserPurchase purchase;
    EXPECT_FALSE(purchase.HasAnyItem());
    EXPECT_EQ(purchase.GetItemCount("gem"), 0);
    EXPECT_FALSE(purchase.HasItem("gem"));
    purchase.AddItem("gem");
    purchase.AddItem("gem");
    purchase.AddItem("key");
    EXPECT_TRUE(purchase.HasAnyItem());
    EXPECT_TRUE(purchase.HasItem("gem"));
    EXPECT_EQ(purchase.GetItemCount("gem"), 2);
    EXPECT_EQ(purchase.GetItemCount("key"), 1);
}

TEST(UserTutorialTest, ShownTutorialsAreListedOnce) {
    UserTutorial tutorial;
    EXPECT_FALSE(tutorial.DidShowTutorial("intro_forge"));
    tutorial.AddShowedTutorial("intro_forge");
    tutorial.AddShowedTutorial("intro_shop");
    tutorial.AddShowedTutorial("intro_forge");
    EXPECT_TRUE(tutorial.DidShowTutorial("intro_forge"));
    // Showing intro_forge again neither repeats it nor moves it behind intro_shop. The extra
    // parentheses keep the macro from splitting its argument at the comma inside the braces.
    EXPECT_EQ(tutorial.Tutorials(), (std::vector<std::string>{"intro_forge", "intro_shop"}));
}

// Subscriptions belong to the wallet object, not to the record, so they do not carry over when
// SetWallet puts another in its place. Listeners have to subscribe again on the new wallet.
TEST(UserStatsTest, ReplacedSubRecordLeavesOldListenersBehind) {
    UserStats stats = UserStats::Default();
    int oldHeard = 0;
    stats.Wallet().onGoldChanged.Subscribe([&](double) { ++oldHeard; });
    stats.SetWallet(std::make_unique<UserWallet>());
    // The new wallet starts at 0, so 9 is a real change that a carried-over listener would have
    // heard.
    stats.Wallet().SetGold(9);
    EXPECT_EQ(oldHeard, 0);
    EXPECT_EQ(stats.Wallet().Gold(), 9);
}

}  // namespace
}  // namespace lanesmith
