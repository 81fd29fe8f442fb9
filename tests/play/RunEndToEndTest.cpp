/*
 * Plays whole runs through the test fixture and checks what they leave in the wallet and the
 * tracking record. The first test taps until the run ends, waits for the result, compares the
 * counters with the play objects, then builds a second fixture on the same data directory and
 * expects the same numbers. The second ends a run while coins are still on their way. Both read
 * the wallet's gold only after WaitForResult.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "PlayTestSupport.h"
#include "platform/engine/Input.h"
#include "platform/engine/Time.h"
#include "player/TrackingKeys.h"

namespace lanesmith {
namespace {

using engine::InputEvent;
using engine::InputEventType;
using engine::Key;
using testing::ClickLane;
using testing::EngineHarness;
using testing::PlayFixture;
using testing::TempDir;

// The map of written values is filled from this list. A key checked below must be listed here, or
// operator[] would quietly insert a zero for it.
constexpr std::string_view kCounters[] = {
    TrackingKeys::MapUnlock,      TrackingKeys::MaxCombo,       TrackingKeys::MaxDps,
    TrackingKeys::EarnGold,       TrackingKeys::KillMonsterAll, TrackingKeys::KillBoss,
    TrackingKeys::KillChest,      TrackingKeys::BlockTotalHit,  TrackingKeys::BlockTrapHit,
    TrackingKeys::BlockPoisonHit,
};

TEST(RunEndToEnd, AScriptedRunIsWrittenOncePaidOnceAndKeptAcrossARestart) {
    // Declared before both fixtures, so the directory outlives them.
    TempDir dir;
    std::map<std::string_view, double> written;
    double paid = 0;
    {
        // The inner scope destroys the first fixture before the second opens the same directory.
        EngineHarness::Settings settings;
        settings.dataDir = dir.path();
        settings.seed = 7;
        PlayFixture f(settings);
        f.StartRun(1);
        int goldEvents = 0;
        double endedAt = -1;
        double paidAt = -1;
        f.Stats().Wallet().onGoldChanged.Subscribe([&](double) {
            ++goldEvents;
            paidAt = engine::Time::time();
        });
        // The guard on endedAt keeps the first hit that finds the run over.
        f.blocks->OnHitBlockAll.Subscribe([&](BlockState) {
            if (f.gameplay->GameState() == GameplayState::End && endedAt < 0)
                endedAt = engine::Time::time();
        });
        // Ten taps a second on the sword and every 17th on a trap; after 150 taps the
        // first poison is taken, unless the clock ran out before.
        int taps = 0;
        // The cap stops a run that takes taps without ever ending; the assertion after the loop
        // then fails.
        while (f.gameplay->GameState() != GameplayState::End && taps < 2000) {
            f.harness.Step(6);
            if (f.gameplay->GameState() != GameplayState::Normal) continue;
            ++taps;
            const bool left = f.SwordOnLeft();
            const BlockState hazard =
                (left ? f.blocks->BlockRights() : f.blocks->BlockLefts())[0]->State();
            const bool takeHazard = hazard == BlockState::Trap ? taps % 17 == 0 : taps > 150;
            ClickLane(takeHazard ? !left : left);
        }
        ASSERT_EQ(f.gameplay->GameState(), GameplayState::End);
        // When the clock ends the run, no hit has noted the time, so it is taken here, up to one
        // Step(6) late.
        if (endedAt < 0) endedAt = engine::Time::time();
        EXPECT_EQ(goldEvents, 0) << "no gold reaches the wallet during the run";
        f.WaitForResult();
        f.harness.AdvanceSeconds(5);
        EXPECT_EQ(goldEvents, 1);
        // At ten taps a second, Step(6) is 0.1 s, which is the slack allowed for an end noted
        // late.
        EXPECT_GE(paidAt - endedAt, f.gameplay->endGameTime - 0.1);
        paid = f.result->RealGoldEarn();
        EXPECT_GT(paid, 0);
        EXPECT_DOUBLE_EQ(f.Stats().Wallet().Gold(), paid);

        const UserTracking& tracking = f.Stats().Tracking();
        for (std::string_view key : kCounters) {
            EXPECT_TRUE(tracking.HasValue(key)) << key;
            written[key] = tracking.GetValue(key);
        }
        EXPECT_EQ(written[TrackingKeys::BlockTotalHit], f.blocks->TotalHit());
        EXPECT_EQ(written[TrackingKeys::BlockTrapHit], f.blocks->TrapHit());
        EXPECT_EQ(written[TrackingKeys::BlockPoisonHit], f.blocks->PoisonHit());
        EXPECT_EQ(written[TrackingKeys::KillMonsterAll], f.combat->MonsterKill());
        EXPECT_EQ(written[TrackingKeys::KillBoss], f.combat->BossKill());
        EXPECT_EQ(written[TrackingKeys::KillChest], f.combat->ChestKill());
        EXPECT_EQ(written[TrackingKeys::MapUnlock], f.combat->CurrentMapLevel());
        EXPECT_EQ(written[TrackingKeys::MaxCombo], f.blocks->MaxComboCount());
        EXPECT_EQ(written[TrackingKeys::EarnGold], paid);
        EXPECT_GT(written[TrackingKeys::MaxDps], 0);
        EXPECT_GT(f.blocks->TotalHit(), 50);
        EXPECT_GT(f.combat->MonsterKill(), 3);
    }
    EngineHarness::Settings settings;
    settings.dataDir = dir.path();
    PlayFixture restarted(settings);
    const UserTracking& tracking = restarted.Stats().Tracking();
    // The record keeps 15 significant digits.
    for (std::string_view key : kCounters)
        EXPECT_NEAR(tracking.GetValue(key), written[key], std::abs(written[key]) * 1e-13) << key;
    EXPECT_DOUBLE_EQ(restarted.Stats().Wallet().Gold(), paid);
}

TEST(RunEndToEnd, BagsStillFlyingWhenTheResultIsComputedAreNotPaid) {
    PlayFixture f;
    f.Stats().Progress().SetWeaponGrade(10);  // every sword kills
    f.Stats().Progress().SetWeaponEnhance(10);
    // Cut to 0.1 s so that the result is computed before the bags land.
    f.gameplay->endGameTime = 0.1f;
    f.StartRun(1);
    f.harness.Step();
    f.TapSword();  // a kill: its bags are thrown
    // Poison ends the run straight after the kill.
    f.TapHazard(BlockState::Poison);
    f.WaitForResult();
    const double paid = f.Stats().Wallet().Gold();
    EXPECT_EQ(paid, f.result->RealGoldEarn());
    f.harness.AdvanceSeconds(3);  // the bags land and are collected now
    // Proves that the bags were collected; otherwise an unchanged wallet would show nothing.
    EXPECT_GT(f.coins->UserCoin(), paid);
    EXPECT_EQ(f.Stats().Wallet().Gold(), paid);
}

}  // namespace
}  // namespace lanesmith
