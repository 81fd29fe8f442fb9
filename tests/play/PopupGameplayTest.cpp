/*
 * Checks the HUD of a run: its starting state, the stun and end overlays, the back key, the pulses
 * and the order of the popup layers. Most tests start the run directly through PlayFixture and tap
 * the bottom pair of blocks; the layer test goes through GameplayLauncher to get the curtain and
 * the tutorial page as well. Time moves only when the harness steps, so whatever is checked
 * straight after a tap or a Bounce call is its immediate effect.
 */
#include <gtest/gtest.h>

#include "PlayTestSupport.h"
#include "platform/engine/Input.h"
#include "platform/gui/Button.h"
#include "platform/gui/CanvasGroup.h"
#include "platform/gui/Image.h"
#include "platform/gui/Text.h"
#include "play/GameplayLauncher.h"
#include "play/PanelGameplay_SingleBounceElement.h"
#include "play/PopupGameplay_ButtonArrow.h"
#include "play/PopupGameplay_DoubleBounceElement.h"
#include "screens/PopupLoading.h"
#include "screens/PopupTutorial.h"

namespace lanesmith {
namespace {

using testing::PlayFixture;

// Looks at the object's own active flag only. An image faded to zero alpha still counts as shown,
// which is why the stun test reads alpha separately.
bool Shown(const engine::Image* image) {
    return image->gameObject().activeSelf();
}

// No frame is stepped here, so the values are those StartRun itself leaves. An enabled bounce
// element is one whose pulse is running: the percent pulses at the start, the gold icon does not.
TEST(Hud, ARunStartsWithAFullBarNoGoldAndTheHowToPlayButton) {
    PlayFixture f;
    f.StartRun();
    EXPECT_TRUE(f.hud->isOpened());
    EXPECT_TRUE(f.gameplay->gameObject().activeSelf());
    EXPECT_EQ(f.hud->text_percent->text(), "0%");
    EXPECT_TRUE(f.hud->bounceEle_percent->enabled());  // pulsed
    EXPECT_FLOAT_EQ(f.hud->image_timebar->fillAmount(), 1);
    EXPECT_EQ(f.hud->text_gold->text(), "0");
    EXPECT_FALSE(f.hud->bounceEle_goldIcon->enabled());  // not pulsed
    EXPECT_TRUE(f.hud->object_buttonHowtoPlay->activeSelf());
    EXPECT_FALSE(Shown(f.hud->image_FreezeUI));
    EXPECT_FALSE(Shown(f.hud->image_PoisonUI));
    f.TapSword();
    EXPECT_FALSE(f.hud->object_buttonHowtoPlay->activeSelf());
}

TEST(Hud, AOneSecondStunFlashesForFortyPercentAndFreezesTheLanesForAll) {
    // ... while its caption holds at full strength for most of it.
    PlayFixture f;
    // Set to one second so that the times below read as fractions of the stun. The checks fall at
    // 0.42, 0.85 and 1.02 s: just past the flash, within the caption's fade and just past the end.
    f.timer->timeFreezePerFailHit = 1;
    f.StartRun();
    f.harness.Step();
    f.TapHazard(BlockState::Trap);
    EXPECT_TRUE(Shown(f.hud->image_FreezeUI));
    EXPECT_TRUE(Shown(f.hud->image_timeBarNotice));
    EXPECT_FALSE(f.hud->button_Left->interactable());
    EXPECT_FALSE(f.hud->button_Right->interactable());
    const auto* caption = f.hud->object_stunCaption->GetComponent<engine::CanvasGroup>();
    EXPECT_TRUE(f.hud->object_stunCaption->activeSelf());
    f.harness.AdvanceSeconds(0.42);
    EXPECT_LE(f.hud->image_timeBarNotice->color().a, 0);  // the flash is gone
    const float tint =
        f.hud->image_FreezeUI->gameObject().GetComponent<engine::CanvasGroup>()->alpha();
    // By now the tint has weakened but not gone, while the lanes remain locked. The flash and the
    // freeze have separate lengths.
    EXPECT_GT(tint, 0);
    EXPECT_LT(tint, 0.6f);
    EXPECT_FLOAT_EQ(caption->alpha(), 1);
    EXPECT_FALSE(f.hud->button_Left->interactable());
    f.harness.AdvanceSeconds(0.43);
    EXPECT_GT(caption->alpha(), 0);  // fading out over the stun's last part
    EXPECT_LT(caption->alpha(), 1);
    f.harness.AdvanceSeconds(0.17);
    EXPECT_FALSE(Shown(f.hud->image_FreezeUI));
    EXPECT_FALSE(f.hud->object_stunCaption->activeSelf());
    EXPECT_FALSE(Shown(f.hud->image_timeBarNotice));
    EXPECT_TRUE(f.hud->button_Left->interactable());
    EXPECT_TRUE(f.hud->button_Right->interactable());
    EXPECT_EQ(f.gameplay->GameState(), GameplayState::Normal);
}

TEST(Hud, TheEndOverlayShowsForBothReasonsThenGivesWay) {
    // Each reason gets a fresh world, so nothing is left over from the first ending.
    for (LoseReason reason : {LoseReason::Poisoned, LoseReason::TimeOut}) {
        PlayFixture f;
        f.StartRun();
        f.harness.Step();
        if (reason == LoseReason::Poisoned) {
            f.TapHazard(BlockState::Poison);
        } else {
            // The first sword starts the countdown; without it the time would not run out. The
            // wait is capped at 3600 frames.
            f.TapSword();
            f.harness.StepUntil([&] { return f.gameplay->GameState() == GameplayState::End; },
                                60 * 60);
        }
        EXPECT_TRUE(Shown(f.hud->image_PoisonUI));
        EXPECT_EQ(f.hud->text_endCaption->text(),
                  reason == LoseReason::Poisoned ? "POISONED!" : "TIME'S UP!");
        // The overlay comes first: the result screen must not be open yet when the run has just
        // ended.
        EXPECT_FALSE(f.result->isOpened());
        f.WaitForResult();
        EXPECT_TRUE(f.result->isOpened());
        f.harness.Step(2);  // the overlay's last faded frame may be the result's first
        EXPECT_FALSE(Shown(f.hud->image_PoisonUI));
    }
}

TEST(Hud, TheBackKeyDuringARunChangesNothing) {
    PlayFixture f;
    f.StartRun();
    f.harness.Step();
    // Establishes that the HUD is the current popup; otherwise an unchanged HUD could merely mean
    // that another popup had taken the key.
    ASSERT_EQ(UISystem::CurrentPopup(), f.hud);
    engine::Input::Inject({engine::InputEventType::Back, engine::Key::Unknown, {}});
    engine::Input::Inject({engine::InputEventType::KeyDown, engine::Key::Escape, {}});
    engine::Input::Inject({engine::InputEventType::KeyUp, engine::Key::Escape, {}});
    f.harness.Step(2);
    EXPECT_TRUE(f.hud->isOpened());
    EXPECT_TRUE(f.gameplay->gameObject().activeSelf());
    EXPECT_EQ(f.gameplay->GameState(), GameplayState::Normal);
    f.TapSword();
    // The tap still counts, so the run is not just visible but playable.
    EXPECT_EQ(f.blocks->TotalHit(), 1);
}

TEST(HudPulse, ADoublePulseGrowsThenShrinksAndRestartsWhenAskedAgain) {
    PlayFixture f;
    f.StartRun();
    auto* pulse = dynamic_cast<PopupGameplay_DoubleBounceElement*>(f.hud->bounceEle_goldIcon);
    ASSERT_NE(pulse, nullptr);
    // One pulse grows for the first half of bounceTime and shrinks for the second. The first
    // advance reaches 0.25 of bounceTime, still growing; the second adds 0.375 and reaches 0.625,
    // already shrinking.
    const float half = PopupGameplay_BounceElement::bounceTime * 0.5f;
    pulse->Bounce();
    f.harness.AdvanceSeconds(half * 0.5);
    const float growing = pulse->transform().localScale().x;
    EXPECT_GT(growing, 1);
    EXPECT_EQ(pulse->Side(), PopupGameplay_DoubleBounceElement::BounceSide::INCREASE);
    f.harness.AdvanceSeconds(half * 0.75);
    EXPECT_EQ(pulse->Side(), PopupGameplay_DoubleBounceElement::BounceSide::DECREASE);
    // Asked again in mid-shrink, the pulse returns to scale one and to growing at once, without
    // waiting for a frame.
    pulse->Bounce();  // starts over
    EXPECT_EQ(pulse->transform().localScale(), engine::Vector3::One());
    EXPECT_EQ(pulse->Side(), PopupGameplay_DoubleBounceElement::BounceSide::INCREASE);
    // A full bounceTime counted from the restart, plus a small margin, after which the element has
    // switched itself off at scale one.
    f.harness.AdvanceSeconds(PopupGameplay_BounceElement::bounceTime + 0.05);
    EXPECT_FALSE(pulse->enabled());
    EXPECT_EQ(pulse->transform().localScale(), engine::Vector3::One());
}

TEST(HudPulse, ASinglePulseJumpsAndSettlesBack) {
    PlayFixture f;
    f.StartRun();
    auto* pulse = dynamic_cast<PanelGameplay_SingleBounceElement*>(f.hud->bounceEle_percent);
    ASSERT_NE(pulse, nullptr);
    pulse->Bounce();
    // Unlike the double pulse, this one takes its largest scale immediately and only eases back.
    EXPECT_EQ(pulse->transform().localScale(), pulse->bounceVector);
    f.harness.AdvanceSeconds(3);
    EXPECT_FALSE(pulse->enabled());
    EXPECT_EQ(pulse->transform().localScale(), engine::Vector3::One());
}

TEST(HudPulse, AnArrowShrinksWhenPressedAndSpringsBack) {
    PlayFixture f;
    f.StartRun();
    PopupGameplay_ButtonArrow* arrow = f.hud->BounceEle_LeftButton();
    arrow->OnClick();
    // The pressed scale is set by the click itself; the frames that follow only bring it back, and
    // IsDirty turns false once it has settled.
    EXPECT_EQ(arrow->transform().localScale(), arrow->target);
    f.harness.AdvanceSeconds(1);
    EXPECT_FALSE(arrow->IsDirty());
    EXPECT_EQ(arrow->transform().localScale(), engine::Vector3::One());
}

// Siblings are drawn in order, so a higher index lies on top. The comparison works because the
// popups are built under the same root.
int SiblingIndex(const Popup* popup) {
    return popup->gameObject().GetSiblingIndex();
}

TEST(HudLayers, TheCurtainAndATutorialPageStayAboveTheHud) {
    PlayFixture f;
    f.Stats().Progress().SetWeaponGrade(10);  // every sword kills
    f.Stats().Progress().SetWeaponEnhance(10);
    // Starts the run as the game does, behind the curtain, so the HUD opens some frames later and
    // not at once.
    ASSERT_TRUE(GameplayLauncher::StartRun(1));
    auto* loading = UISystem::GetPopup<PopupLoading>();
    auto* tutorial = UISystem::GetPopup<PopupTutorial>();
    ASSERT_TRUE(f.harness.StepUntil([&] { return f.hud->isOpened(); }, 600));
    ASSERT_TRUE(loading->isOpened());   // fading out over the run's start
    ASSERT_TRUE(tutorial->isOpened());  // the first run shows how to play
    EXPECT_GT(SiblingIndex(loading), SiblingIndex(f.hud));
    EXPECT_GT(SiblingIndex(tutorial), SiblingIndex(f.hud));
    f.harness.StepUntil([&] { return !loading->isOpened(); }, 600);
    // A kill brings the HUD forward again, but not over the page being read.
    const int level = f.combat->MonsterLevel();
    f.TapSword();
    // Proves that the tap really killed a monster. Without a kill the HUD would not be brought
    // forward, and the order check below would show nothing.
    ASSERT_GT(f.combat->MonsterLevel(), level);
    EXPECT_GT(SiblingIndex(tutorial), SiblingIndex(f.hud));
    // The current popup and the topmost layer are separate things: the HUD is current although the
    // tutorial page is drawn above it.
    EXPECT_EQ(UISystem::CurrentPopup(), f.hud);
}

}  // namespace
}  // namespace lanesmith
