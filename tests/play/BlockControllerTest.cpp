/*
 * Plays short runs on a test fixture and checks the lanes from the outside: block lists, hit
 * counters, damage, percent text and game state. A tap made through the controller or the fixture
 * has its effect before the call returns, whereas injected keys and clicks are followed by a
 * harness step before anything is checked. A test that changes the combo settings does so before
 * it starts the run. Several tests depend on the tap that reaches comboMark: it starts an
 * auto-combo and makes that combo's first hit within the same call.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "PlayTestSupport.h"
#include "frame/Factory.h"
#include "platform/engine/Time.h"
#include "platform/gui/Text.h"
#include "platform/render/SpriteRenderer.h"
#include "play/BlockFactory.h"
#include "play/LaneKeyGate.h"
#include "play/PopupGameplay_ButtonArrow.h"
#include "screens/PopupLoading.h"
#include "screens/PopupTutorial.h"

namespace lanesmith {
namespace {

using engine::InputEvent;
using engine::InputEventType;
using engine::Key;
using testing::PlayFixture;

// Reads the HUD's own text, so the tests check what is displayed and not just the counter behind
// it.
std::string Percent(PlayFixture& f) {
    return f.hud->text_percent->text();
}

// No time passes between the taps. Callers keep the streak at or below comboMark, because lane
// touches do nothing while an auto-combo runs.
void TapSwords(PlayFixture& f, int count) {
    for (int i = 0; i < count; ++i) f.TapSword();
}

TEST(BlockPairs, EveryPairHasOneSwordAndAboutOneHazardInSevenIsPoison) {
    PlayFixture f;
    int pairs = 0, swordLeft = 0, poison = 0;
    // One fixture is restarted 400 times, which yields a large sample and also puts the block pool
    // through repeated reuse.
    for (int run = 0; run < 400; ++run) {
        f.StartRun();
        const auto& lefts = f.blocks->BlockLefts();
        const auto& rights = f.blocks->BlockRights();
        ASSERT_EQ(lefts.size(), f.blocks->lefts.size());
        ASSERT_EQ(rights.size(), lefts.size());
        for (std::size_t k = 0; k < lefts.size(); ++k) {
            const bool l = lefts[k]->State() == BlockState::Sword;
            const bool r = rights[k]->State() == BlockState::Sword;
            // Comparing the two flags rejects a pair with two swords as well as a pair with none.
            ASSERT_NE(l, r) << "a pair must hold exactly one sword";
            ++pairs;
            swordLeft += l;
            // The conditional picks the sword's partner, the pair's hazard, and only then is its
            // state compared; the result adds 0 or 1.
            poison += (l ? rights[k] : lefts[k])->State() == BlockState::Poison;
        }
    }
    // The accepted shares are 0.47 to 0.53 for swords on the left and, on the next line, about
    // 0.123 to 0.163 for poison.
    EXPECT_NEAR(swordLeft / double(pairs), 0.5, 0.03);
    EXPECT_NEAR(poison / double(pairs), 1.0 / 7.0, 0.02);
    // Every run reused the pool's blocks.
    EXPECT_EQ(f.blocks->factory->instances.size(),
              static_cast<std::size_t>(f.blocks->factory->preloadInstance));
}

TEST(BlockLanes, ATapAdvancesTheLanesAndRefillsTheTop) {
    PlayFixture f;
    f.StartRun();
    // These are copies, taken because the tap shifts the controller's own lists; `now` below is a
    // reference and shows the lists after the tap.
    const std::vector<Block*> lefts = f.blocks->BlockLefts();
    const std::vector<Block*> rights = f.blocks->BlockRights();
    f.ArrangeBottom(BlockState::Sword, BlockState::Trap);
    f.blocks->TouchLeft();
    const auto& now = f.blocks->BlockLefts();
    ASSERT_EQ(now.size(), lefts.size());
    // The loop stops one short of the end: the top slot holds a refilled block that has no
    // predecessor in the old list.
    for (std::size_t k = 0; k + 1 < lefts.size(); ++k) EXPECT_EQ(now[k], lefts[k + 1]);
    EXPECT_TRUE(now[0]->HasTarget());  // glides down
    // The tapped block fades; its partner went back to the pool at once, so the new top
    // pair reuses it rather than a new block.
    EXPECT_TRUE(lefts[0]->gameObject().activeSelf());
    // The reused block may turn up in either lane, so both top blocks are examined.
    const Block* top[] = {f.blocks->BlockLefts().back(), f.blocks->BlockRights().back()};
    EXPECT_TRUE(top[0] == rights[0] || top[1] == rights[0]);
    EXPECT_EQ(f.blocks->factory->instances.size(),
              static_cast<std::size_t>(f.blocks->factory->preloadInstance));
    // Sixty steps let the tapped block finish fading and the others finish gliding; the new bottom
    // block must then have exactly the position and alpha of its slot.
    f.harness.Step(60);
    EXPECT_FALSE(lefts[0]->gameObject().activeSelf());
    EXPECT_FALSE(now[0]->HasTarget());
    EXPECT_EQ(now[0]->transform().position(), f.blocks->lefts[0].transform->position());
    EXPECT_FLOAT_EQ(now[0]->Renderer()->color().a, f.blocks->lefts[0].alpha);
}

TEST(BlockCombo, PercentTextFollowsTheStreakAndATrapRecordsIt) {
    PlayFixture f;
    f.blocks->comboMark = 10;
    f.StartRun();
    EXPECT_EQ(Percent(f), "0%");
    // Seven swords towards a mark of ten read 7 / 10 = 70%. The trap then clears the text, records
    // the streak of 7 and counts as the eighth hit.
    TapSwords(f, 7);
    EXPECT_EQ(Percent(f), "70%");
    f.TapHazard(BlockState::Trap);
    EXPECT_EQ(Percent(f), "0%");
    EXPECT_EQ(f.blocks->MaxComboCount(), 7);
    EXPECT_EQ(f.blocks->TrapHit(), 1);
    EXPECT_EQ(f.blocks->TotalHit(), 8);
    // A shorter streak does not lower the best one.
    f.harness.AdvanceSeconds(f.timer->timeFreezePerFailHit + 0.05);
    TapSwords(f, 3);
    f.TapHazard(BlockState::Trap);
    EXPECT_EQ(f.blocks->MaxComboCount(), 7);
}

// With a mark of 10 and 5 auto hits, each auto hit takes 100 / 5 = 20 points off the text, so the
// tenth tap leaves 80% behind.
TEST(BlockCombo, TheMarkShowsAHundredThenTheFirstAutoHit) {
    PlayFixture f;
    f.blocks->comboMark = 10;
    f.blocks->autoHitCount = 5;
    f.StartRun();
    TapSwords(f, 9);
    EXPECT_EQ(Percent(f), "90%");
    std::vector<std::string> seen;
    // Subscribed after the first nine taps, so only the events of the tenth are collected: the
    // auto hit's first, then the tap's own.
    f.blocks->OnHitBlockAll.Subscribe([&](BlockState) { seen.push_back(Percent(f)); });
    f.TapSword();
    // The auto-combo's first hit ran inside the tap, while the text still read 100.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], "100%");
    EXPECT_EQ(Percent(f), "80%");
    EXPECT_EQ(f.gameplay->GameState(), GameplayState::AutoTap);
}

TEST(BlockCombo, TheTapThatStartsAnAutoComboConsumesTwoPairsAndHitsTwice) {
    PlayFixture f;
    f.blocks->comboMark = 10;
    f.StartRun();
    TapSwords(f, 9);
    // A copy from before the tap: with two pairs used up, the third one of that list, before[2],
    // must now be at the bottom.
    const std::vector<Block*> before = f.blocks->BlockLefts();
    const double damage = f.combat->TotalDamage();
    const int hits = f.blocks->TotalHit();
    f.TapSword();
    EXPECT_EQ(f.blocks->BlockLefts()[0], before[2]);
    EXPECT_DOUBLE_EQ(f.combat->TotalDamage(), damage + 2 * f.combat->Damage());
    EXPECT_EQ(f.blocks->TotalHit(), hits + 1);  // the auto hit counts no tap
}

TEST(BlockCombo, AutoHitsOfFiveFollowTheGrowingIntervals) {
    PlayFixture f;
    f.blocks->comboMark = 10;
    f.blocks->autoHitCount = 5;
    f.blocks->autoComboTick = 0.1f;
    // The wait rises three times on its way from autoComboTick to maxAutoComboTick, hence the
    // division by 3.
    f.blocks->maxAutoComboTick = 0.4f;  // s = (0.4 - 0.1) / 3 = 0.1
    f.StartRun();
    f.harness.Step(1);
    TapSwords(f, 9);
    std::vector<double> times;
    std::vector<std::string> percents;
    int calls = 0;
    f.blocks->OnHitBlockAll.Subscribe([&](BlockState) {
        // Skip the tap's own hit, which follows the first auto hit.
        if (++calls == 2) return;
        times.push_back(engine::Time::time());
    });
    const double start = engine::Time::time();
    f.TapSword();
    // The first auto hit happened inside the tap, so its percentage is recorded here and not in
    // the loop.
    percents.push_back(Percent(f));
    // The three-second limit ends the loop if the state never leaves AutoTap; about 1.1 s are
    // expected.
    while (f.gameplay->GameState() == GameplayState::AutoTap && engine::Time::time() < start + 3) {
        // The text is read once the step is over, because inside the hit callback it still shows
        // the value from before that hit.
        const std::size_t hits = times.size();
        f.harness.Step();
        if (times.size() > hits) percents.push_back(Percent(f));
    }
    const double leftAt = engine::Time::time();
    const double T = 0.1, s = 0.1;
    const std::vector<double> expected{0, T, 2 * T, 3 * T + s, 4 * T + 3 * s};
    ASSERT_EQ(times.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(times[i] - start, expected[i], 1e-4) << "auto hit " << i;
    EXPECT_NEAR(leftAt - start, 4 * T + 3 * s + 0.4, 1e-4);  // the last wait is maxAutoComboTick
    EXPECT_EQ(percents, (std::vector<std::string>{"80%", "60%", "40%", "20%", "0%"}));
    EXPECT_EQ(f.gameplay->GameState(), GameplayState::Normal);
    // The streak goes on: the next mark is ten swords later.
    EXPECT_EQ(f.blocks->CurrentComboCount(), 10);
}

TEST(BlockCombo, DuringAnAutoComboTapsKeysAndHazardsDoNothingButHit) {
    PlayFixture f;
    f.blocks->comboMark = 10;
    f.StartRun();
    TapSwords(f, 10);
    ASSERT_EQ(f.gameplay->GameState(), GameplayState::AutoTap);
    // Both baselines are read after the tenth tap, so they already include the first auto hit.
    // That is why autoHitCount - 1 hits of damage remain to be added below.
    const int hits = f.blocks->TotalHit();
    const double damage = f.combat->TotalDamage();
    f.blocks->TouchLeft();
    f.blocks->TouchRight();
    // The keys are only queued here and meet the running auto-combo in the steps that follow.
    engine::Input::Inject({InputEventType::KeyDown, Key::A, {}});
    engine::Input::Inject({InputEventType::KeyDown, Key::D, {}});
    // Poison in both lanes means the next auto hit cannot land on a sword; the run must still
    // return to Normal with no poison counted.
    f.ArrangeBottom(BlockState::Poison, BlockState::Poison);
    while (f.gameplay->GameState() == GameplayState::AutoTap) f.harness.Step();
    EXPECT_EQ(f.gameplay->GameState(), GameplayState::Normal);
    EXPECT_EQ(f.blocks->TotalHit(), hits);
    EXPECT_EQ(f.blocks->PoisonHit(), 0);
    EXPECT_DOUBLE_EQ(f.combat->TotalDamage(),
                     damage + (f.blocks->autoHitCount - 1) * f.combat->Damage());
}

// The first-action event must fire even though the touch is fatal, while the user-hit event stays
// silent.
TEST(BlockTouch, APoisonAsTheFirstActionStartsTheCountdownAndEndsTheRun) {
    PlayFixture f;
    f.StartRun();
    int firsts = 0, userHits = 0;
    f.blocks->OnUserFirstAction.Subscribe([&] { ++firsts; });
    f.blocks->OnUserHitBlock.Subscribe([&](BlockState) { ++userHits; });
    f.TapHazard(BlockState::Poison);
    EXPECT_EQ(firsts, 1);
    EXPECT_EQ(userHits, 0);  // never raised for poison
    EXPECT_TRUE(f.timer->IsCountingDown());
    EXPECT_EQ(f.gameplay->GameState(), GameplayState::End);
    EXPECT_EQ(f.gameplay->Reason(), LoseReason::Poisoned);
    EXPECT_EQ(f.blocks->PoisonHit(), 1);
    EXPECT_FALSE(f.hud->object_buttonHowtoPlay->activeSelf());
}

TEST(BlockTouch, AStreakCutByTheClockIsNotTheBestCombo) {
    PlayFixture f;
    f.StartRun();
    for (int i = 0; i < 30; ++i) {
        // Auto-combos are waited out after each tap, since a tap made during one would not count.
        f.TapSword();
        while (f.gameplay->GameState() == GameplayState::AutoTap) f.harness.Step();
    }
    // The step limit keeps a clock that does not run out from hanging the test; the check of the
    // reason would then fail.
    f.harness.StepUntil([&] { return f.gameplay->GameState() == GameplayState::End; }, 60 * 60);
    EXPECT_EQ(f.gameplay->Reason(), LoseReason::TimeOut);
    // A streak of 30 swords leaves the best combo at 0 because no trap was hit to record it.
    EXPECT_EQ(f.blocks->MaxComboCount(), 0);
}

TEST(BlockInput, KeysTapTheLanesLeftFirstWithinAFrame) {
    PlayFixture f;
    f.StartRun();
    f.harness.Step();
    // Pair 0: sword on the left; pair 1: sword on the right. A then D resolves both swords;
    // D first would touch the trap of pair 0.
    f.blocks->BlockLefts()[0]->SetState(BlockState::Sword);
    f.blocks->BlockRights()[0]->SetState(BlockState::Trap);
    f.blocks->BlockLefts()[1]->SetState(BlockState::Trap);
    f.blocks->BlockRights()[1]->SetState(BlockState::Sword);
    // D is queued before A on purpose: only if the left lane is handled first, whatever the order
    // of arrival, do both keys meet a sword. The second key already acts on pair 1, within the
    // same step.
    engine::Input::Inject({InputEventType::KeyDown, Key::D, {}});
    engine::Input::Inject({InputEventType::KeyDown, Key::A, {}});
    f.harness.Step();
    EXPECT_EQ(f.blocks->TotalHit(), 2);
    EXPECT_EQ(f.blocks->TrapHit(), 0);
    EXPECT_EQ(f.blocks->CurrentComboCount(), 2);
}

TEST(BlockInput, ClicksOnTheLaneButtonsTapTheLanes) {
    PlayFixture f;
    f.StartRun();
    f.harness.Step();
    // With the sword on the right, a click that reached the wrong lane would hit the trap and
    // leave the combo at 0.
    f.ArrangeBottom(BlockState::Trap, BlockState::Sword);
    const engine::Vector2 right{540, 1000};
    engine::Input::Inject({InputEventType::PointerDown, Key::Unknown, right});
    engine::Input::Inject({InputEventType::PointerUp, Key::Unknown, right});
    f.harness.Step();
    EXPECT_EQ(f.blocks->TotalHit(), 1);
    EXPECT_EQ(f.blocks->CurrentComboCount(), 1);
    EXPECT_TRUE(f.hud->buttonArr_RightButton->IsDirty());  // the arrow was pressed
    EXPECT_FALSE(f.hud->buttonArr_LeftButton->IsDirty());
}

// The keys follow the lane buttons: whatever keeps a finger from the lanes keeps the keys
// from them too, and lifting it lets them through again.
TEST(BlockInput, KeysWaitWhileInputIsOffOrAPopupLiesOverTheHud) {
    // The names refer to the way to the lanes and not to the popup: `close` shows a popup or
    // switches the event system off, and `open` undoes it. The lambdas capture nothing, so they
    // convert to plain function pointers.
    struct Case {
        const char* name;
        void (*close)();
        void (*open)();
    };
    const Case cases[] = {
        {"the event system off", [] { engine::EventSystem::current()->SetEnabled(false); },
         [] { engine::EventSystem::current()->SetEnabled(true); }},
        {"a tutorial page over the HUD", [] { UISystem::ShowPopup<PopupTutorial>(); },
         [] { UISystem::GetPopup<PopupTutorial>()->Hide(); }},
        {"the loading curtain over the HUD", [] { UISystem::ShowPopup<PopupLoading>(); },
         [] { UISystem::GetPopup<PopupLoading>()->Hide(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh fixture for each case, so the hit counts start at 0.
        PlayFixture f;
        f.StartRun();
        f.harness.Step();
        const LaneKeyGate* gate = f.blocks->keyGate;
        ASSERT_NE(gate, nullptr);
        // Picks the key of the lane that holds the sword, so a press that gets through counts as a
        // hit. The key is released in the same step, which makes the later press a new one.
        const auto pressSwordKey = [&] {
            const Key key = f.SwordOnLeft() ? Key::A : Key::D;
            engine::Input::Inject({InputEventType::KeyDown, key, {}});
            engine::Input::Inject({InputEventType::KeyUp, key, {}});
            f.harness.Step();
        };
        EXPECT_TRUE(gate->AcceptsKeys());
        c.close();
        EXPECT_FALSE(gate->AcceptsKeys());
        pressSwordKey();
        EXPECT_EQ(f.blocks->TotalHit(), 0);
        c.open();
        EXPECT_TRUE(gate->AcceptsKeys());
        // A total of 1 and not 2 also shows that the key pressed while the way was closed was
        // dropped, not kept for later.
        pressSwordKey();
        EXPECT_EQ(f.blocks->TotalHit(), 1);
    }
}

}  // namespace
}  // namespace lanesmith
