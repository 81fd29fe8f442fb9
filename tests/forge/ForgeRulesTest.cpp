// One forge attempt against the weapon table with a scripted random source: what the press
// takes, what the completion writes, and what the panel shows for each weapon.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/WeaponDataDictionary.h"
#include "forge/ForgeTestSupport.h"
#include "platform/engine/Log.h"
#include "player/TrackingKeys.h"

namespace lanesmith {
namespace {

using testing::ForgeFixture;

// Expected tracking totals once the attempt is paid. An enhance moves only the first pair and an
// upgrade only the second, and a failure counts in both members of its pair: a failed enhance
// expects {1, 1, 0, 0}, a failed upgrade {0, 0, 1, 1}.
struct Counters {
    double enhanceAll = 0, enhanceFail = 0, upgradeAll = 0, upgradeFail = 0;
};

// The grade, enhance and gold members describe the player before the press. The After members hold
// once the completion has run, except goldAfter, which must hold from the press on.
struct AttemptCase {
    const char* name;
    int grade, enhance;
    double gold;
    // Each draw is scaled to 0..100. {1, 0.2f, 0.1f} rolls 100, not below the 72.5 chance, so the
    // upgrade fails; 20 is below 50, so levels are lost; 0.1 then takes one level, +10 to +9. In
    // the same place 0.5 takes two and 0.99 three. A second roll of 50 or more loses nothing, so
    // those cases script no third draw.
    std::vector<float> draws;  // unit values: the roll, then for a failed upgrade the second
                               // roll and the level loss
    bool success;
    int gradeAfter, enhanceAfter;
    double goldAfter;
    Counters counters;
    // nullptr leaves the text unchecked.
    const char* text;  // the success view's damage text or the fail view's log
};

// From assets/Datas/weapons.csv: Rusty Blade +1 costs 60 at 95 %, +10 costs 331; grade 3
// +0 costs 1840 at 72.5 %.
const AttemptCase kAttempts[] = {
    {"RollBelowTheChanceSucceeds",
     1,
     0,
     100,
     {0.5f},
     true,
     1,
     1,
     40,
     {1, 0, 0, 0},
     "Base Damage\n10 -> 11"},
    {"RollEqualToTheChanceFails",
     1,
     0,
     100,
     {0.95f},
     false,
     1,
     0,
     40,
     {1, 1, 0, 0},
     "Enhance failed! Please try again!"},
    {"ExactGoldIsEnoughAndLeavesNothing",
     1,
     0,
     60,
     {0.1f},
     true,
     1,
     1,
     0,
     {1, 0, 0, 0},
     "Base Damage\n10 -> 11"},
    {"PlusNineEnhancesToPlusTen", 1, 9, 1000, {0}, true, 1, 10, 669, {1, 0, 0, 0}, nullptr},
    {"PlusTenUpgradesToTheNextGrade",
     2,
     10,
     1e6,
     {0},
     true,
     3,
     0,
     1e6 - 1840,
     {0, 0, 1, 0},
     nullptr},
    {"FailedUpgradeDropsToPlusNine",
     2,
     10,
     1e6,
     {1, 0.2f, 0.1f},
     false,
     2,
     9,
     1e6 - 1840,
     {0, 0, 1, 1},
     "upgrade failed! your weapon's level is dropped to +9"},
    {"FailedUpgradeDropsToPlusEight",
     2,
     10,
     1e6,
     {1, 0.2f, 0.5f},
     false,
     2,
     8,
     1e6 - 1840,
     {0, 0, 1, 1},
     "upgrade failed! your weapon's level is dropped to +8"},
    {"FailedUpgradeDropsToPlusSeven",
     2,
     10,
     1e6,
     {1, 0.49f, 0.99f},
     false,
     2,
     7,
     1e6 - 1840,
     {0, 0, 1, 1},
     "upgrade failed! your weapon's level is dropped to +7"},
    {"FailedUpgradeMayLeaveThePlusTen",
     2,
     10,
     1e6,
     {1, 0.75f},
     false,
     2,
     10,
     1e6 - 1840,
     {0, 0, 1, 1},
     "luckily! your weapon is not harmed!"},
    {"SecondRollOfExactlyFiftyIsNoLoss",
     2,
     10,
     1e6,
     {1, 0.5f},
     false,
     2,
     10,
     1e6 - 1840,
     {0, 0, 1, 1},
     "luckily! your weapon is not harmed!"},
};

// Holds no state of its own; the test body builds a new ForgeFixture for each case.
class ForgeAttempt : public ::testing::TestWithParam<AttemptCase> {};

// Checks the attempt in two halves around FinishAnimation. Gold and counters move with the press,
// while the weapon, the panel and the saved record wait for the completion, so a check moved
// across that call would test a different rule.
TEST_P(ForgeAttempt, PaysAtThePressAndWritesAtTheCompletion) {
    const AttemptCase& c = GetParam();
    ForgeFixture f;
    f.SetWeapon(c.grade, c.enhance, c.gold);
    const WeaponDataDictionary& weapons = *Datas::Get<WeaponDataDictionary>();
    // The step being paid for, which is also where price and chance come from. Past +10 it is the
    // next grade's +0: from grade 2 +10 it is grade 3 +0, at 1840.
    const WeaponData& next = weapons.GetNextWeaponWithEnhanceGrade(c.enhance, c.grade);
    // goldAfter is written by hand in the case, so an edited price in the table stops the test
    // here rather than failing later as a wrong payment. For the first case 100 - 60 = 40.
    ASSERT_EQ(c.gold - next.Gold, c.goldAfter) << "the case's price matches the table";
    if (std::string(c.name) == "RollEqualToTheChanceFails") {
        // 0.95f has no exact binary form, so the boundary case proves that its scaled roll equals
        // the table's chance exactly. A roll slightly to either side would no longer test
        // equality.
        ASSERT_EQ(0.0f + c.draws[0] * 100.0f, next.ChanceToAlchemy) << "the roll hits the chance";
    }
    // Both snapshots are taken after SetWeapon and before the click, so a difference found later
    // comes from the attempt and not from the setup.
    const std::string savedBefore = f.SavedRecord();
    const std::string nameBefore = f.panel->text_weaponName->text();

    // Scripted before the click because the outcome is drawn at the press: the fail counters are
    // already checked before the animation has run.
    engine::Random::Script(c.draws);
    f.Click(ForgeFixture::kForgeButton);

    // The press: gold and counters move, the weapon and the saved record do not.
    EXPECT_EQ(f.Stats().Wallet().Gold(), c.goldAfter);
    EXPECT_EQ(f.Stats().Progress().WeaponGrade(), c.grade);
    EXPECT_EQ(f.Stats().Progress().WeaponEnhance(), c.enhance);
    EXPECT_EQ(f.SavedRecord(), savedBefore);
    EXPECT_EQ(f.panel->text_weaponName->text(), nameBefore) << "the panel changes at completion";
    EXPECT_TRUE(f.panel->HasPendingAttempt());
    EXPECT_TRUE(f.animation->gameObject().activeSelf()) << "the press does not skip its own show";
    EXPECT_FALSE(f.popup->isOpened());
    EXPECT_EQ(f.Counter(TrackingKeys::EnhanceAll), c.counters.enhanceAll);
    EXPECT_EQ(f.Counter(TrackingKeys::EnhanceFail), c.counters.enhanceFail);
    EXPECT_EQ(f.Counter(TrackingKeys::UpgradeAll), c.counters.upgradeAll);
    EXPECT_EQ(f.Counter(TrackingKeys::UpgradeFail), c.counters.upgradeFail);

    f.FinishAnimation();
    // The completion: the popup's view, the weapon, the save.
    ASSERT_TRUE(f.popup->isOpened());
    EXPECT_EQ(f.popup->Success()->gameObject().activeSelf(), c.success);
    EXPECT_EQ(f.popup->Fail()->gameObject().activeSelf(), !c.success);
    if (c.text) {
        // Each view has its own label, so the expected text is compared with the one that belongs
        // to the outcome.
        const engine::Text* shown =
            c.success ? f.popup->Success()->text_newDamage : f.popup->Fail()->text_log;
        EXPECT_EQ(shown->text(), c.text);
    }
    if (c.success) {
        EXPECT_EQ(f.popup->Success()->text_newName->text(), next.WeaponName());
    }
    EXPECT_EQ(f.Stats().Progress().WeaponGrade(), c.gradeAfter);
    EXPECT_EQ(f.Stats().Progress().WeaponEnhance(), c.enhanceAfter);
    EXPECT_EQ(f.Stats().Wallet().Gold(), c.goldAfter);
    EXPECT_NE(f.SavedRecord(), savedBefore) << "saved also when only gold and counters moved";
    // The panel has to show the weapon as it is after the attempt, which on a failed upgrade can
    // be a lower level of the same grade.
    EXPECT_EQ(f.panel->text_weaponName->text(),
              weapons.GetWeaponWithEnhanceGrade(c.enhanceAfter, c.gradeAfter).WeaponName());
    EXPECT_FALSE(f.panel->HasPendingAttempt());
}

// The case name becomes the end of the test's name, so it has to be unique within the table and
// made of letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Table, ForgeAttempt, ::testing::ValuesIn(kAttempts),
                         [](const auto& info) { return std::string(info.param.name); });

// A ladder whose steps succeed never (+1) or always (+2).
constexpr const char* kEdgeLadder =
    "Id,Name,Grade,Enhance,Damage,Gold,ChanceToAlchemy,ImageName\n"
    "1,Test Blade,1,0,10,0,100,weapon_01\n"
    "2,Test Blade,1,1,20,10,0,weapon_01\n"
    "3,Test Blade,1,2,30,10,100,weapon_01\n";

// The starting level selects the row of kEdgeLadder under test: from +0 the next step has chance
// 0, from +1 it has chance 100.
struct ChanceCase {
    const char* name;
    int enhance;
    float roll;  // unit value
    bool success;
};

// An attempt succeeds only when the roll is strictly below the chance. 0 is not below 0, 99.99 is
// below 100, and 100 is not below 100, so even a chance of 100 fails on the very top roll.
const ChanceCase kChances[] = {
    {"ChanceZeroFailsOnTheLowestRoll", 0, 0, false},
    {"ChanceHundredSucceedsBelowTheTop", 1, 0.9999f, true},
    {"ChanceHundredFailsOnARollOfExactlyHundred", 1, 1, false},
};

class ForgeChance : public ::testing::TestWithParam<ChanceCase> {};

TEST_P(ForgeChance, SucceedsOnlyBelowTheChance) {
    const ChanceCase& c = GetParam();
    ForgeFixture f;
    // Replaces the table before SetWeapon, so that the refresh made there already works with the
    // short ladder.
    Datas::Get<WeaponDataDictionary>()->InitWithContent(kEdgeLadder);
    f.SetWeapon(1, c.enhance, 100);
    engine::Random::Script({c.roll});
    f.panel->ForgeWeapon();
    f.FinishAnimation();
    EXPECT_EQ(f.Stats().Progress().WeaponEnhance(), c.success ? c.enhance + 1 : c.enhance);
    // Both steps of the ladder cost 10, so 90 is left whether the attempt succeeds or fails.
    EXPECT_EQ(f.Stats().Wallet().Gold(), 90);
    EXPECT_EQ(f.Counter(TrackingKeys::EnhanceFail), c.success ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Table, ForgeChance, ::testing::ValuesIn(kChances),
                         [](const auto& info) { return std::string(info.param.name); });

// One interactable flag serves both buttons, because the panel gives them the same state even
// though at most one of them is shown.
struct FillCase {
    const char* name;
    int grade, enhance;
    double gold;
    bool enhanceShown, upgradeShown, interactable, maxShown;
    const char* price;
    const char* chance;
};

// The first two rows sit on either side of the price: 60 gold pays for a step of 60, 59 does not
// and turns the price red. In the last row the gold is plentiful, yet nothing can be pressed
// because no step is left.
const FillCase kFills[] = {
    {"AffordableEnhance", 1, 0, 60, true, false, true, false, "60", "Chance 95.00%"},
    {"UnaffordableIsRed", 1, 0, 59, true, false, false, false, "<color=red>60</color>",
     "Chance 95.00%"},
    {"TwoDecimalsOfTheChance", 1, 1, 0, true, false, false, false, "<color=red>120</color>",
     "Chance 92.50%"},
    {"PlusNineStillEnhances", 1, 9, 1e9, true, false, true, false, "331", "Chance 72.50%"},
    {"PlusTenUpgrades", 1, 10, 1e9, false, true, true, false, "254", "Chance 75.00%"},
    {"MaximumLevelShowsTheMarkerOnly", 10, 10, 1e18, false, false, false, true,
     "<color=red>0</color>", ""},
};

class ForgeFill : public ::testing::TestWithParam<FillCase> {};

// No attempt is made here; the refresh inside SetWeapon fills the panel, and the test reads back
// what it left there.
TEST_P(ForgeFill, ShowsTheStepThePriceAndTheButtons) {
    const FillCase& c = GetParam();
    ForgeFixture f;
    f.SetWeapon(c.grade, c.enhance, c.gold);
    EXPECT_EQ(f.panel->obj_button_enhance->activeSelf(), c.enhanceShown);
    EXPECT_EQ(f.panel->obj_button_upgrade->activeSelf(), c.upgradeShown);
    EXPECT_EQ(f.panel->btn_enhance->interactable(), c.interactable);
    EXPECT_EQ(f.panel->btn_upgrade->interactable(), c.interactable);
    EXPECT_EQ(f.panel->obj_maxLevel->activeSelf(), c.maxShown);
    EXPECT_EQ(f.panel->obj_price->activeSelf(), !c.maxShown) << "nothing to pay at the top";
    // The greyed look follows whether the shown button can be pressed.
    EXPECT_EQ(f.panel->obj_enhance_greyed->activeSelf(), !c.interactable);
    EXPECT_EQ(f.panel->obj_upgrade_greyed->activeSelf(), !c.interactable);
    // The price label is compared even when its parent object is hidden, which is why the maximum
    // level row still expects a red 0.
    EXPECT_EQ(f.panel->text_gold->text(), c.price);
    EXPECT_EQ(f.panel->text_chance->text(), c.chance);
    // The panel's own answer has to agree with the buttons, since ForgeWeapon can also be called
    // without going through them.
    EXPECT_EQ(f.panel->CanDoAlchemyAction(), c.interactable);
}

INSTANTIATE_TEST_SUITE_P(Table, ForgeFill, ::testing::ValuesIn(kFills),
                         [](const auto& info) { return std::string(info.param.name); });

// Crossing from +9 to +10 swaps the two buttons, and the swap has to wait for the completion like
// the rest of the panel.
TEST(Forge, AfterEnhancingToPlusTenOnlyTheUpgradeButtonIsShown) {
    ForgeFixture f;
    f.SetWeapon(1, 9, 1000);
    engine::Random::Script({0});
    f.Click(ForgeFixture::kForgeButton);
    EXPECT_TRUE(f.panel->obj_button_enhance->activeSelf()) << "unchanged until the completion";
    f.FinishAnimation();
    EXPECT_FALSE(f.panel->obj_button_enhance->activeSelf());
    EXPECT_TRUE(f.panel->obj_button_upgrade->activeSelf());
    // The enhance took 331 of the 1000 gold. The 669 left still covers the 254 of the upgrade, so
    // the button that appears can be pressed at once.
    EXPECT_TRUE(f.panel->btn_upgrade->interactable());
    EXPECT_EQ(f.panel->text_weaponName->text(), "Rusty Blade +10");
}

TEST(Forge, WithoutEnoughGoldAPressChangesNothing) {
    ForgeFixture f;
    f.SetWeapon(1, 0, 59);
    std::vector<std::string> lines;
    // The listener writes into the local vector by reference, so it has to be unsubscribed before
    // the test returns.
    const int listener = engine::Log::Subscribe(
        [&lines](const engine::LogMessage& message) { lines.push_back(message.text); });
    const std::string saved = f.SavedRecord();
    // Called directly because the button is not interactable at 59 gold; a click would never reach
    // the refusal inside the panel.
    f.panel->ForgeWeapon();
    // Delivery comes before Unsubscribe, so that a message still waiting reaches the listener.
    engine::Log::DeliverPending();
    engine::Log::Unsubscribe(listener);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Not enough money!"), lines.end());
    EXPECT_EQ(f.Stats().Wallet().Gold(), 59);
    EXPECT_EQ(f.Counter(TrackingKeys::EnhanceAll), 0);
    EXPECT_FALSE(f.panel->HasPendingAttempt());
    EXPECT_FALSE(f.animation->gameObject().activeSelf());
    EXPECT_EQ(f.SavedRecord(), saved);
}

// The gold is far above any price used here, so a refusal can only come from the level.
TEST(Forge, AtTheMaximumLevelNoPressForges) {
    ForgeFixture f;
    f.SetWeapon(10, 10, 1e12);
    f.Click(ForgeFixture::kForgeButton);  // both buttons are hidden
    f.panel->ForgeWeapon();               // and a direct call is refused too
    EXPECT_EQ(f.Stats().Wallet().Gold(), 1e12);
    EXPECT_FALSE(f.animation->gameObject().activeSelf());
    EXPECT_EQ(f.Stats().Progress().WeaponEnhance(), 10);
}

TEST(Forge, TheResultPopupAsksForTheShopTutorialWhenItCloses) {
    ForgeFixture f;
    f.SetWeapon(1, 0, 100);
    engine::Random::Script({0});
    f.Click(ForgeFixture::kForgeButton);
    f.FinishAnimation();
    ASSERT_TRUE(f.popup->isOpened());
    f.Click(ForgeFixture::kCloseButton);
    EXPECT_FALSE(f.popup->isOpened());
    // Comparing the whole list also proves that closing asked just once.
    EXPECT_EQ(f.tutorialsAsked, std::vector<std::string>{"intro_shop"});
}

// A roll of 99 is not below the chance of 95, so the fail view is the one being closed. The back
// key must ask for the tutorial just as the close button does.
TEST(Forge, TheBackKeyClosesTheResultPopup) {
    ForgeFixture f;
    f.SetWeapon(1, 0, 100);
    engine::Random::Script({0.99f});
    f.Click(ForgeFixture::kForgeButton);
    f.FinishAnimation();
    ASSERT_TRUE(f.popup->isOpened());
    EXPECT_TRUE(f.popup->Fail()->gameObject().activeSelf());
    f.PressBack();
    EXPECT_FALSE(f.popup->isOpened());
    EXPECT_EQ(f.tutorialsAsked.size(), 1u);
}

// The result opens under a finger that may still be tapping: for its authored moment it
// ignores its close controls and the back key, then takes them.
TEST(Forge, TheResultIgnoresClosingForAMomentAfterItOpens) {
    ForgeFixture f;
    // Set before the attempt, so that the delay is in place when the completion opens the popup.
    f.popup->inputDelay = 0.5f;
    f.SetWeapon(1, 0, 100);
    engine::Random::Script({0});
    f.Click(ForgeFixture::kForgeButton);
    f.FinishAnimation();
    ASSERT_TRUE(f.popup->isOpened());
    EXPECT_FALSE(f.popup->TakesInput());
    // Both ways of closing are tried inside the delay; neither may close the popup nor ask for the
    // tutorial.
    f.Click(ForgeFixture::kCloseButton);
    f.PressBack();
    EXPECT_TRUE(f.popup->isOpened());
    EXPECT_TRUE(f.tutorialsAsked.empty());

    f.h.AdvanceSeconds(0.5);
    EXPECT_TRUE(f.popup->TakesInput());
    // The same click that was ignored before now closes the popup, so only the elapsed time made
    // the difference.
    f.Click(ForgeFixture::kCloseButton);
    EXPECT_FALSE(f.popup->isOpened());
}

}  // namespace
}  // namespace lanesmith
