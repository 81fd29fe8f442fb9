// What the player sees of a run beyond the numbers: the pause, the auto-combo display, the
// spread of the damage numbers and the margins of the boss, the numbers and the percent.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "PlayTestSupport.h"
#include "platform/engine/Input.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/gui/CanvasGroup.h"
#include "platform/gui/Image.h"
#include "platform/gui/RectTransform.h"
#include "platform/gui/Text.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "play/CombatText.h"
#include "play/CombatTextFactory.h"
#include "play/Monster.h"
#include "play/PopupGameplay_BounceElement.h"

namespace lanesmith {
namespace {

using engine::InputEventType;
using engine::Key;
using testing::ClickLane;
using testing::PlayFixture;

void Raise(InputEventType type) {
    engine::Input::Inject({type, Key::Unknown, {}});
}

// A run under way: the countdown started by a first sword.
struct RunningFixture : PlayFixture {
    RunningFixture() {
        StartRun();
        harness.Step();
        TapSword();
        harness.Step();
    }
};

TEST(Pause, AMinimisedWindowStopsTheRunUntilThePlayerReturns) {
    RunningFixture f;
    const std::string save = engine::Prefs::GetString("##rivet_ore##");
    Raise(InputEventType::Pause);
    f.harness.Step();  // the frame that hears of it still runs its own time
    ASSERT_TRUE(f.hud->IsPaused());
    const float countdown = f.timer->CurrentTime();
    const float played = f.gameplay->GameTime();
    EXPECT_TRUE(f.hud->object_paused->activeSelf());
    EXPECT_EQ(engine::Time::timeScale(), 0);

    f.harness.AdvanceSeconds(3);  // far past the countdown
    EXPECT_FLOAT_EQ(f.timer->CurrentTime(), countdown);
    EXPECT_FLOAT_EQ(f.gameplay->GameTime(), played);
    EXPECT_EQ(f.gameplay->GameState(), GameplayState::Normal);
    // Neither a finger nor a key plays the run behind the overlay.
    ClickLane(f.SwordOnLeft());
    engine::Input::Inject({InputEventType::KeyDown, f.SwordOnLeft() ? Key::A : Key::D, {}});
    f.harness.Step(2);
    EXPECT_EQ(f.blocks->TotalHit(), 1);

    Raise(InputEventType::Resume);
    f.harness.Step();
    EXPECT_TRUE(f.hud->IsPaused());  // the touch that brought the window back is no tap
    EXPECT_TRUE(f.hud->object_paused->activeSelf());
    f.harness.AdvanceSeconds(f.hud->resumeDelay + 0.05);
    EXPECT_FALSE(f.hud->IsPaused());
    EXPECT_FALSE(f.hud->object_paused->activeSelf());
    EXPECT_EQ(engine::Time::timeScale(), 1);
    f.harness.Step();
    EXPECT_LT(f.timer->CurrentTime(), countdown);  // the countdown runs again
    ClickLane(f.SwordOnLeft());
    f.harness.Step();
    EXPECT_EQ(f.blocks->TotalHit(), 2);
    EXPECT_EQ(engine::Prefs::GetString("##rivet_ore##"), save);  // nothing was saved
}

TEST(Pause, LeavingAgainBeforeTheResumeDelayKeepsThePause) {
    RunningFixture f;
    Raise(InputEventType::Pause);
    f.harness.Step();
    Raise(InputEventType::Resume);
    f.harness.Step();
    Raise(InputEventType::Pause);
    f.harness.Step();
    f.harness.AdvanceSeconds(f.hud->resumeDelay + 0.5);
    EXPECT_TRUE(f.hud->IsPaused());
    EXPECT_EQ(engine::Time::timeScale(), 0);
    Raise(InputEventType::Resume);
    f.harness.AdvanceSeconds(f.hud->resumeDelay + 0.05);
    EXPECT_FALSE(f.hud->IsPaused());
    EXPECT_EQ(engine::Time::timeScale(), 1);
}

TEST(Pause, OnlyARunInPlayPauses) {
    {  // no run: the HUD is closed
        PlayFixture f;
        Raise(InputEventType::Pause);
        f.harness.Step();
        EXPECT_FALSE(f.hud->IsPaused());
        EXPECT_EQ(engine::Time::timeScale(), 1);
    }
    {  // the run has ended and its result is on the way
        RunningFixture f;
        f.TapHazard(BlockState::Poison);
        Raise(InputEventType::Pause);
        f.harness.Step();
        EXPECT_FALSE(f.hud->IsPaused());
        EXPECT_FALSE(f.hud->object_paused->activeSelf());
        f.WaitForResult();
        EXPECT_TRUE(f.result->isOpened());
    }
    {  // closing the HUD while paused lets the game run on
        RunningFixture f;
        Raise(InputEventType::Pause);
        f.harness.Step();
        ASSERT_TRUE(f.hud->IsPaused());
        f.hud->ForceClose();
        EXPECT_FALSE(f.hud->IsPaused());
        EXPECT_EQ(engine::Time::timeScale(), 1);
    }
}

TEST(AutoComboDisplay, ShowsForAsLongAsTheAutoComboStrikes) {
    RunningFixture f;
    EXPECT_FALSE(f.hud->object_autoCombo->activeSelf());
    f.blocks->AutoCombo();
    EXPECT_TRUE(f.hud->object_autoCombo->activeSelf());
    f.harness.AdvanceSeconds(0.3);
    EXPECT_TRUE(f.hud->object_autoCombo->activeSelf());
    EXPECT_GT(f.hud->object_autoCombo->transform().localScale().x, 1);  // it pulses
    ASSERT_TRUE(
        f.harness.StepUntil([&] { return f.gameplay->GameState() == GameplayState::Normal; }, 600));
    EXPECT_FALSE(f.hud->object_autoCombo->activeSelf());

    // A run that ends during an auto-combo takes the display away with it.
    f.blocks->AutoCombo();
    f.gameplay->EndGame();
    EXPECT_FALSE(f.hud->object_autoCombo->activeSelf());
}

std::vector<CombatText*> Rising(const CombatController& combat) {
    std::vector<CombatText*> rising;
    for (CombatText* text : combat.factory->instances)
        if (text->gameObject().activeSelf()) rising.push_back(text);
    return rising;
}

TEST(DamageNumbers, NumbersInQuickSuccessionNeverCoverOneAnother) {
    PlayFixture f;
    f.StartRun();
    f.harness.Step();
    const engine::Vector3 spawn = f.combat->combatTextSpawnpoint->localPosition();
    const float highest = spawn.y - f.combat->combatTextFlySpeed * f.combat->combatTextLifetime;
    f.blocks->AutoCombo();
    f.harness.AdvanceSeconds(0.2);  // three hits, 0.09 s apart, side by side
    std::multiset<float> offsets;
    for (CombatText* text : Rising(*f.combat)) {
        offsets.insert(text->transform().localPosition().x - spawn.x);
        EXPECT_EQ(text->text->color().g, f.combat->combatTextAutoComboColor.g)
            << "auto-combo hits have their own colour";
    }
    EXPECT_EQ(offsets, std::multiset<float>(f.combat->combatTextStackOffsets.begin(),
                                            f.combat->combatTextStackOffsets.begin() + 3));

    // Every frame of the combo: a clear gap between any two, none above the usual rise.
    int frames = 0;
    while (f.gameplay->GameState() == GameplayState::AutoTap && frames++ < 600) {
        const std::vector<CombatText*> rising = Rising(*f.combat);
        for (std::size_t i = 0; i < rising.size(); ++i) {
            const float y = rising[i]->transform().localPosition().y;
            EXPECT_GE(y, highest - 0.01f) << "frame " << frames;
            for (std::size_t j = i + 1; j < rising.size(); ++j)
                EXPECT_GE(std::abs(y - rising[j]->transform().localPosition().y),
                          f.combat->combatTextStackGap - 0.01f)
                    << "frame " << frames;
        }
        f.harness.Step();
    }

    // A lone hit after a quiet moment starts at the spawn point again, in the tap colour.
    f.harness.AdvanceSeconds(1);
    f.TapSword();
    const std::vector<CombatText*> lone = Rising(*f.combat);
    ASSERT_EQ(lone.size(), 1u);
    EXPECT_EQ(lone[0]->transform().localPosition().x, spawn.x);
    EXPECT_EQ(lone[0]->text->color().g, f.combat->combatTextColor.g);
}

TEST(BossSize, TheBossIsDrawnAtItsOwnScaleAndTheNextMonsterAtFullSize) {
    PlayFixture f;
    f.Stats().Progress().SetWeaponGrade(10);
    f.Stats().Progress().SetWeaponEnhance(10);
    f.StartRun(10);
    ASSERT_TRUE(f.monsters->IsCurrentMonsterABoss());
    EXPECT_LT(f.monsters->bossScale, 1);
    EXPECT_FLOAT_EQ(f.combat->CurrentMonster()->transform().localScale().x, f.monsters->bossScale);
    f.TapSword();
    ASSERT_FALSE(f.monsters->IsCurrentMonsterABoss());
    EXPECT_FLOAT_EQ(f.combat->CurrentMonster()->transform().localScale().x, 1);
}

// What the play-through found too close: a clear gap of at least this much each time.
constexpr float kMargin = 12;

engine::Rect LayoutOf(const engine::Object& object) {
    return object.GetComponent<engine::RectTransform>()->layoutRect();
}

TEST(HudLayout, NumbersAndTheBossKeepClearOfTheBarsAndTheEdge) {
    PlayFixture f;
    f.StartRun(10);
    f.harness.Step();
    const engine::Rect hpBar = LayoutOf(f.hud->image_hpbar->gameObject());
    const engine::Rect timeBar = LayoutOf(f.hud->image_timebar->gameObject());

    // The boss, at its largest (the breath of its idle pose aside).
    const Monster* boss = f.combat->CurrentMonster();
    ASSERT_TRUE(f.monsters->IsCurrentMonsterABoss());
    const float height = boss->sr->sprite()->size.y * boss->transform().lossyScale().y;
    const float centre = boss->transform().position().y;
    EXPECT_GE(centre - height / 2, hpBar.yMax() + kMargin);
    EXPECT_LE(centre + height / 2, timeBar.y - kMargin);

    // A damage number at the end of its rise.
    f.TapSword();
    CombatText* text = nullptr;
    for (CombatText* candidate : f.combat->factory->instances)
        if (candidate->gameObject().activeSelf()) text = candidate;
    ASSERT_NE(text, nullptr);
    f.harness.AdvanceSeconds(CombatText::lifeTime - 0.02);
    ASSERT_TRUE(text->gameObject().activeSelf());
    EXPECT_GE(LayoutOf(text->gameObject()).y, hpBar.yMax());

    // The combo percent at the height of its pulse.
    f.hud->ShowPercentText(100, true);
    const engine::Rect percent = LayoutOf(*f.hud->text_percent->gameObject().parent());
    EXPECT_GT(percent.width, 142);  // pulsing
    // No nearer the right edge than the gold icon is to the left one.
    const engine::Rect gold = LayoutOf(f.hud->bounceEle_goldIcon->gameObject());
    EXPECT_LE(percent.xMax(), 720 - gold.x);
}

}  // namespace
}  // namespace lanesmith
