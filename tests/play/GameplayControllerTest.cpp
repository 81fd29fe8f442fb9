/*
 * Plays runs to their end and checks what is settled there: gold paid, bonus runs used, map
 * unlock, poison lock and best damage rate. A test writes the player's record first, starts the
 * run, ends it by poison or by the clock, and reads the record only after the result popup has
 * opened, since the run's end and its result are separate steps. The last tests check that an
 * ended run stays ended and that a new one carries nothing over.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "PlayTestSupport.h"
#include "platform/gui/Text.h"
#include "player/TrackingKeys.h"
#include "services/UtilsCenter.h"
#include "services/UtilsId.h"
#include "services/UtilsTimer.h"

namespace lanesmith {
namespace {

using testing::PlayFixture;

struct GoldCase {
    const char* name;
    int multiply;  // the bonus rate stored in the record
    int times;     // runs the bonus has left
    double collected;
    double paid;
    int shownMultiply;
    int timesAfter;
};

class RunPayout : public ::testing::TestWithParam<GoldCase> {};

// AddCoin credits the run directly, without throwing bags. A rate of 100 or no runs left means no
// bonus: the gold is then paid unrounded and the stored times stay as they were.
TEST_P(RunPayout, PaysTheCollectedGoldAtTheBonusRate) {
    const GoldCase& c = GetParam();
    PlayFixture f;
    f.Stats().Buff().SetMultiply(c.multiply);
    f.Stats().Buff().SetTimes(c.times);
    // The wallet is compared by difference, so the gold it starts with does not matter.
    const double before = f.Stats().Wallet().Gold();
    f.StartRun();
    f.coins->AddCoin(c.collected);
    f.EndByPoisonAndWaitForResult();
    ASSERT_TRUE(f.result->isOpened());
    EXPECT_DOUBLE_EQ(f.Stats().Wallet().Gold() - before, c.paid);
    EXPECT_DOUBLE_EQ(f.result->BaseGoldEarn(), c.collected);
    EXPECT_DOUBLE_EQ(f.result->RealGoldEarn(), c.paid);
    EXPECT_EQ(f.result->Multiply(), c.shownMultiply);
    EXPECT_EQ(f.Stats().Buff().Times(), c.timesAfter);
    EXPECT_DOUBLE_EQ(f.Stats().Tracking().GetValue(TrackingKeys::EarnGold), c.paid);
}

// With a bonus the payout is collected * rate / 100, rounded half to even: 5 at 150 is 7.5 and
// pays 8, while 3 at 150 is 4.5 and pays 4. Without one, 2.5 is paid as 2.5. A run that earns
// nothing still uses up a bonus run.
INSTANTIATE_TEST_SUITE_P(Bonus, RunPayout,
                         ::testing::Values(GoldCase{"NoBonusPaysExactly", 100, 0, 2.5, 2.5, 100, 0},
                                           GoldCase{"RateOf100IsNoBonus", 100, 4, 7, 7, 100, 4},
                                           GoldCase{"NoRunsLeftIsNoBonus", 200, 0, 5, 5, 100, 0},
                                           GoldCase{"DoubleGold", 200, 3, 5, 10, 200, 2},
                                           GoldCase{"HalfUpRoundsToEven8", 150, 2, 5, 8, 150, 1},
                                           GoldCase{"HalfDownRoundsToEven4", 150, 2, 3, 4, 150, 1},
                                           GoldCase{"UsedUpEvenWithoutGold", 200, 1, 0, 0, 200, 0}),
                         [](const ::testing::TestParamInfo<GoldCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(RunPayout, ABonusWithOneRunLeftIsGoneForTheNextRun) {
    PlayFixture f;
    f.Stats().Buff().SetMultiply(200);
    f.Stats().Buff().SetTimes(1);
    f.StartRun();
    f.EndByPoisonAndWaitForResult();
    EXPECT_EQ(f.result->Multiply(), 200);
    f.result->Hide();
    f.StartRun();
    f.EndByPoisonAndWaitForResult();
    EXPECT_EQ(f.result->Multiply(), 100);
}

struct MapCase {
    const char* name;
    double stored;  // "map_unlock" before the run
    int startLevel;
    double after;
};

class MapUnlock : public ::testing::TestWithParam<MapCase> {};

TEST_P(MapUnlock, IsRaisedToTheMapLevelOnScreenAsAWholeNumber) {
    const MapCase& c = GetParam();
    PlayFixture f;
    f.Stats().Tracking().SetValue(TrackingKeys::MapUnlock, c.stored);
    f.StartRun(c.startLevel);
    f.EndByPoisonAndWaitForResult();
    EXPECT_DOUBLE_EQ(f.Stats().Tracking().GetValue(TrackingKeys::MapUnlock), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Record, MapUnlock,
    ::testing::Values(MapCase{"StoredFractionCountsAsItsWholePart", 3.9, 31, 4},
                      MapCase{"NeverLowered", 5, 11, 5},
                      MapCase{"MapLevelNotMonsterLevel", 0, 10, 1},
                      MapCase{"EqualLeavesTheFraction", 4.5, 40, 4.5}),
    [](const ::testing::TestParamInfo<MapCase>& info) { return std::string(info.param.name); });

TEST(RunResult, ATimeOutKeepsThePoisonLockAndSaysSo) {
    PlayFixture f;
    f.Stats().Extra().SetPoisonUtils(0);
    f.StartRun();
    f.TapSword();  // the countdown starts with the first tap
    // The limit of 3600 frames is one minute of game time, so a countdown that never ends fails
    // the test instead of hanging it.
    f.harness.StepUntil([&] { return f.result->isOpened(); }, 60 * 60);
    ASSERT_TRUE(f.result->isOpened());
    EXPECT_EQ(f.gameplay->Reason(), LoseReason::TimeOut);
    EXPECT_EQ(f.result->text_header->text(), "TIME OUT!");
    EXPECT_EQ(f.Stats().Extra().PoisonUtils(), 0);
}

TEST(RunResult, APoisonedRunLocksPlayOnTheServerClock) {
    PlayFixture f;
    f.StartRun();
    f.harness.Step(3);
    UtilsTimer* clock = UtilsCenter::Get<UtilsTimer>(UtilsId::TIMER);
    ASSERT_NE(clock, nullptr);
    f.TapHazard(BlockState::Poison);
    // The clock may move on while the result is awaited, so the lock's end is bracketed by
    // readings taken before and after.
    const std::int64_t before = clock->GetCurrentTime();
    f.WaitForResult();
    const std::int64_t after = clock->GetCurrentTime();
    EXPECT_EQ(f.result->text_header->text(), "POISOINED!");
    EXPECT_GE(f.Stats().Extra().PoisonUtils(), before + f.gameplay->poisonedTime);
    EXPECT_LE(f.Stats().Extra().PoisonUtils(), after + f.gameplay->poisonedTime);
}

TEST(RunResult, NoDamageLeavesTheBestRateAlone) {
    PlayFixture f;
    f.Stats().Tracking().SetValue(TrackingKeys::MaxDps, 0);
    f.StartRun();
    f.harness.Step(30);
    f.EndByPoisonAndWaitForResult();
    EXPECT_EQ(f.Stats().Tracking().GetValue(TrackingKeys::MaxDps), 0);
}

TEST(RunResult, DamageWithoutPlayTimeStoresNoInfiniteRate) {
    testing::TempDir dir;
    testing::EngineHarness::Settings settings;
    settings.dataDir = dir.path();
    {
        // Both worlds use the same data directory. This one has to be gone before the second
        // starts, which then reads what was stored.
        PlayFixture f(settings);
        f.StartRun();
        // Both taps before any frame of the run was counted.
        f.TapSword();
        f.TapHazard(BlockState::Poison);
        ASSERT_GT(f.combat->TotalDamage(), 0);
        // A play time of 0 is the condition under test: dividing the damage by it would give
        // infinity.
        ASSERT_EQ(f.gameplay->GameTime(), 0);
        f.WaitForResult();
        EXPECT_FALSE(f.Stats().Tracking().HasValue(TrackingKeys::MaxDps));
        // With 12 stored, a second run of zero length must not win the comparison, as infinity
        // would against any finite rate.
        f.Stats().Tracking().SetValue(TrackingKeys::MaxDps, 12);
        f.result->Hide();
        f.StartRun();
        f.TapSword();
        f.TapHazard(BlockState::Poison);
        f.WaitForResult();
        EXPECT_EQ(f.Stats().Tracking().GetValue(TrackingKeys::MaxDps), 12);
    }
    // After a restart too: an infinite rate would come back as the largest double and stay
    // the best rate for good.
    PlayFixture restarted(settings);
    EXPECT_EQ(restarted.Stats().Tracking().GetValue(TrackingKeys::MaxDps), 12);
}

TEST(RunResult, TheBestRateIsDamageOverPlayTimeWithoutTheOverlay) {
    PlayFixture f;
    f.StartRun();
    f.harness.Step(60);
    f.TapSword();
    f.harness.Step(60);
    f.TapHazard(BlockState::Poison);
    const double damage = f.combat->TotalDamage();
    // Read right after the poison tap, before the wait for the result, so that time added later
    // would show.
    const float played = f.gameplay->GameTime();
    f.WaitForResult();
    EXPECT_FLOAT_EQ(f.gameplay->GameTime(), played);  // the overlay wait is not play time
    EXPECT_DOUBLE_EQ(f.Stats().Tracking().GetValue(TrackingKeys::MaxDps),
                     damage / static_cast<double>(played));
}

TEST(RunState, RequestsAfterTheEndChangeNothing) {
    PlayFixture f;
    f.StartRun();
    f.TapHazard(BlockState::Poison);
    ASSERT_EQ(f.gameplay->GameState(), GameplayState::End);
    // End is final: a late request, for instance from an auto-combo or a stun that is running out,
    // must not reopen the run.
    for (GameplayState late :
         {GameplayState::Normal, GameplayState::AutoTap, GameplayState::Stunned}) {
        f.gameplay->ChangeGameState(late);
        EXPECT_EQ(f.gameplay->GameState(), GameplayState::End);
    }
    // Taps and keys are ignored once the run is over.
    const int hits = f.blocks->TotalHit();
    f.TapSword();
    engine::Input::Inject({engine::InputEventType::KeyDown, engine::Key::A, {}});
    f.harness.Step(2);
    EXPECT_EQ(f.blocks->TotalHit(), hits);
}

TEST(RunState, ASecondRunStartsAfresh) {
    PlayFixture f;
    f.StartRun(5);
    // The first run leaves marks in hits, damage, gold, time and level, so that the zeros checked
    // later can only come from a reset.
    for (int i = 0; i < 12; ++i) {
        f.TapSword();
        f.harness.Step(6);
    }
    f.coins->AddCoin(40);
    f.TapHazard(BlockState::Trap);
    f.harness.Step(60);
    f.EndByPoisonAndWaitForResult();
    // Without a play time above 0 here, the later check for 0 would prove nothing.
    ASSERT_GT(f.gameplay->GameTime(), 0);

    f.result->Hide();
    f.StartRun(1);
    EXPECT_EQ(f.gameplay->GameState(), GameplayState::Normal);
    EXPECT_EQ(f.gameplay->GameTime(), 0);
    EXPECT_EQ(f.blocks->TotalHit(), 0);
    EXPECT_EQ(f.blocks->TrapHit(), 0);
    EXPECT_EQ(f.blocks->PoisonHit(), 0);
    EXPECT_EQ(f.blocks->MaxComboCount(), 0);
    EXPECT_FALSE(f.blocks->UserHasAnyAction());
    EXPECT_EQ(f.combat->TotalDamage(), 0);
    EXPECT_EQ(f.combat->MonsterLevel(), 1);
    EXPECT_EQ(f.combat->MonsterKill(), 0);
    EXPECT_EQ(f.coins->UserCoin(), 0);
    EXPECT_EQ(f.timer->CurrentTime(), f.timer->baseTimer);
    EXPECT_EQ(f.timer->CurrentTimer(), f.timer->baseTimer);
    EXPECT_FALSE(f.timer->IsCountingDown());
    EXPECT_EQ(f.blocks->BlockLefts().size(), f.blocks->lefts.size());
}

}  // namespace
}  // namespace lanesmith
