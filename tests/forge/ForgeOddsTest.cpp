// The forge's rules on their own: the outcome of an attempt for given draws, which draws an
// attempt asks for, and the range of a drop.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "data/WeaponData.h"
#include "forge/ForgeOdds.h"
#include "support/EngineHarness.h"

namespace lanesmith {
namespace {

using Outcome = ForgeOdds::Outcome;

// The chance belongs to the step being reached, so the table gives it to `next` and leaves it 0 on
// `current`.
WeaponData Step(int grade, int enhance, float chance = 0) {
    WeaponData w;
    w.Grade = grade;
    w.Enhance = enhance;
    w.ChanceToAlchemy = chance;
    return w;
}

// One row holds the weapon before, the step it tries to reach, the draws handed out, and what must
// come back. `levelsDropped` is what the drop draw would return, even in rows where it must never
// be asked for.
struct AttemptCase {
    const char* name;
    WeaponData current;
    WeaponData next;
    std::vector<float> percents;  // the percent draws, in order
    int levelsDropped;
    Outcome outcome;
    int enhanceAfter;
    int gradeAfter;
    int percentDrawsUsed;
    bool dropDrawn;
};

// The rows sit on both edges of each comparison. A roll wins only when strictly below the chance:
// 59.9 against 60 succeeds, 60 fails. A failed upgrade takes a second roll against 50: {30, 49.9}
// fails the upgrade, then drops 3 levels from 10 to 7, while {30, 50} keeps the weapon at 10.
const AttemptCase kAttempts[] = {
    {"EnhanceBelowTheChanceSucceeds",
     Step(1, 3),
     Step(1, 4, 60),
     {59.9f},
     0,
     Outcome::Success,
     4,
     1,
     1,
     false},
    {"RollEqualToTheChanceFails",
     Step(1, 3),
     Step(1, 4, 60),
     {60},
     0,
     Outcome::EnhanceFailed,
     3,
     1,
     1,
     false},
    {"AFailedEnhanceDrawsNothingMore",
     Step(1, 3),
     Step(1, 4, 60),
     {99},
     0,
     Outcome::EnhanceFailed,
     3,
     1,
     1,
     false},
    {"UpgradeBelowTheChanceSucceeds",
     Step(1, 10),
     Step(2, 0, 30),
     {0},
     0,
     Outcome::Success,
     0,
     2,
     1,
     false},
    {"AFailedUpgradeBelowTheDropChanceDrops",
     Step(1, 10),
     Step(2, 0, 30),
     {30, 49.9f},
     3,
     Outcome::UpgradeDropped,
     7,
     1,
     2,
     true},
    {"TheSmallestDropTakesOneLevel",
     Step(1, 10),
     Step(2, 0, 30),
     {50, 0},
     1,
     Outcome::UpgradeDropped,
     9,
     1,
     2,
     true},
    {"ADropRollOfFiftyLeavesTheWeaponUnharmed",
     Step(1, 10),
     Step(2, 0, 30),
     {30, 50},
     2,
     Outcome::UpgradeUnharmed,
     10,
     1,
     2,
     false},
};

class ForgeOddsAttempt : public ::testing::TestWithParam<AttemptCase> {};

TEST_P(ForgeOddsAttempt, ComesToItsOutcomeWithTheDrawsItNeeds) {
    const AttemptCase& c = GetParam();
    int percentDraws = 0;
    bool dropDrawn = false;
    // The draws are callbacks, so the test sees which ones Resolve asks for. A row lists just the
    // percents it should need; one draw too many makes at() throw and fails the case.
    const ForgeOdds::Draws draws{[&] { return c.percents.at(percentDraws++); },
                                 [&] {
                                     dropDrawn = true;
                                     return c.levelsDropped;
                                 }};
    const ForgeOdds::Attempt attempt = ForgeOdds::Resolve(c.current, c.next, draws);
    EXPECT_EQ(attempt.outcome, c.outcome);
    EXPECT_EQ(attempt.enhance, c.enhanceAfter);
    EXPECT_EQ(attempt.grade, c.gradeAfter);
    EXPECT_EQ(attempt.ChangesWeapon(),
              c.outcome == Outcome::Success || c.outcome == Outcome::UpgradeDropped);
    EXPECT_EQ(percentDraws, c.percentDrawsUsed);
    EXPECT_EQ(dropDrawn, c.dropDrawn);
}

// GoogleTest needs these names unique and made of letters, digits or underscores, so a new row
// must follow that.
INSTANTIATE_TEST_SUITE_P(Table, ForgeOddsAttempt, ::testing::ValuesIn(kAttempts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ForgeOdds, OnlyPlusTenOffersAnUpgrade) {
    for (int enhance = 0; enhance <= 10; ++enhance)
        EXPECT_EQ(ForgeOdds::IsUpgradeStep(enhance), enhance == 10) << enhance;
    EXPECT_TRUE(ForgeOdds::IsEnhance(Step(1, 1)));
    EXPECT_FALSE(ForgeOdds::IsEnhance(Step(2, 0)));
}

TEST(ForgeOdds, TheGamesDrawsStayInTheirRanges) {
    testing::EngineHarness harness;
    const ForgeOdds::Draws draws = ForgeOdds::FromRandom();
    std::set<int> drops;
    // Enough rounds that a drop size with any fair share of the odds is practically sure to turn
    // up.
    for (int i = 0; i < 2000; ++i) {
        const float percent = draws.percent();
        ASSERT_GE(percent, 0.0f);
        ASSERT_LE(percent, 100.0f);
        drops.insert(draws.levelsDropped());
    }
    // Equality checks both ways: no size outside the range appears, and each size within it does.
    EXPECT_EQ(drops, (std::set<int>{ForgeOdds::kMinDropLevels, 2, ForgeOdds::kMaxDropLevels}));
}

}  // namespace
}  // namespace lanesmith
