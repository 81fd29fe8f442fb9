/*
 * Drives the loading curtain through whole, interrupted and repeated sequences on a headless
 * engine, and checks its alpha, the input lock, the stored action and the open state at chosen
 * moments. The fixture builds one popup with short durations, and Start shows that popup before it
 * calls ShowLoading. Tests that need an action store it with SetCallback before Start, then step
 * just short of or just past the phase they look at.
 */
#include <gtest/gtest.h>

#include "ScreensTestSupport.h"
#include "platform/engine/Time.h"
#include "platform/gui/CanvasGroup.h"
#include "platform/gui/Image.h"
#include "platform/render/Animator.h"
#include "screens/PopupLoading.h"

namespace lanesmith {
namespace {

using engine::Object;

// Counts OnPreClose calls, so a test can tell a popup hidden by its own sequence from one closed
// through this hook.
struct ObservedLoading : PopupLoading {
    int preCloses = 0;

protected:
    void OnPreClose() override { ++preCloses; }
};

// Durations in whole frames of 1/60 s: fade in 0.25 (15), animation 0.5 (30), wait 0.25
// (15), fade out 0.25 (15).
struct PopupLoadingTest : ::testing::Test, testing::ScreensFixture {
    PopupLoadingTest() {
        Object* object = Object::Create("PopupLoading", popupRoot);
        loading = object->AddComponent<ObservedLoading>();
        loading->groupCanvas = object->AddComponent<engine::CanvasGroup>();
        loading->bg_fadeIn_Time = 0.25f;
        loading->anim_time = 0.5f;
        loading->final_wait_time = 0.25f;
        loading->bg_fadeOut_Time = 0.25f;
        // The animator gets a child object of its own, because it is switched off during the
        // fade-in while the popup itself must stay active.
        Object* spinner = Object::Create("Animation", object);
        loading->animator = spinner->AddComponent<engine::Animator>();
        loading->animator->AddState(
            {"idle", {{0, {1, 1}, {}, engine::Color::White(), 1}}, false, {}});
        loading->animator->AddState({PopupLoading::kAnimationState,
                                     {{0, {1, 1}, {}, engine::Color::White(), 1}},
                                     true,
                                     {}});
        loading->image_outline = Object::Create("Outline", object)->AddComponent<engine::Image>();
        loading->Init();
    }
    void Start(bool ignoreFadeIn) {
        UISystem::ShowPopup<ObservedLoading>();
        loading->ShowLoading(ignoreFadeIn);
    }
    float Alpha() const { return loading->groupCanvas->alpha(); }
    bool InputOn() const { return engine::EventSystem::IsInputEnabled(); }

    ObservedLoading* loading = nullptr;
};

TEST_F(PopupLoadingTest, ASequenceCoversRunsTheActionThenUncoversWithInputOff) {
    int ran = 0;
    loading->SetCallback([&] { ++ran; });
    Start(false);
    EXPECT_FALSE(InputOn());
    EXPECT_FLOAT_EQ(Alpha(), 0);
    EXPECT_FALSE(loading->animator->gameObject().activeSelf());
    EXPECT_EQ(loading->image_outline->color(), engine::Color::White().WithAlpha(0));
    // Eight of the 15 fade frames give about 8/15 = 0.53, and one frame of delay gives 7/15 =
    // 0.47; both lie within the bounds.
    h.Step(8);
    EXPECT_GT(Alpha(), 0.4f);  // about half faded in
    EXPECT_LT(Alpha(), 0.6f);
    // Frame 18 is three past the fade, so the curtain is full and the animation is playing, but
    // its 30 frames are not over.
    h.Step(10);
    EXPECT_FLOAT_EQ(Alpha(), 1);
    EXPECT_TRUE(loading->animator->IsPlaying(PopupLoading::kAnimationState));
    EXPECT_EQ(ran, 0);
    // 30 more frames make 48: past frame 45, where the action is due, and before frame 60, where
    // the fade-out begins.
    h.AdvanceSeconds(0.5);
    EXPECT_EQ(ran, 1);  // at fade-in + animation
    EXPECT_TRUE(loading->isOpened());
    EXPECT_FALSE(InputOn());
    // 36 more frames make 84, past the end of the sequence at 15 + 30 + 15 + 15 = 75.
    h.AdvanceSeconds(0.6);
    EXPECT_FALSE(loading->isOpened());
    EXPECT_TRUE(InputOn());
    EXPECT_TRUE(UISystem::IsUIInteractive());
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(loading->preCloses, 0) << "the sequence hides the popup without OnPreClose";
}

TEST_F(PopupLoadingTest, TheActionRunsOncePerSequenceAndASecondSequenceRunsNone) {
    int ran = 0;
    loading->SetCallback([&] { ++ran; });
    Start(false);
    // Two seconds outlast the 1.25 s sequence, so the second Start meets a finished one and finds
    // the action used up.
    h.AdvanceSeconds(2);
    Start(false);
    h.AdvanceSeconds(2);
    EXPECT_EQ(ran, 1);
}

TEST_F(PopupLoadingTest, AnActionMayStoreTheNextSequencesAction) {
    int first = 0, second = 0;
    // The action replaces itself while it is being run. The new one must neither run in the same
    // sequence nor be wiped when the old one is cleared.
    loading->SetCallback([&] {
        ++first;
        loading->SetCallback([&] { ++second; });
    });
    Start(false);
    h.AdvanceSeconds(2);
    EXPECT_EQ(second, 0);
    Start(false);
    h.AdvanceSeconds(2);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

TEST_F(PopupLoadingTest, WithoutFadeInTheCurtainKeepsItsAlphaAndFadesOutFromFull) {
    // 0.3 is neither the 0 of a fade-in's start nor the 1 of a full curtain, so an unchanged value
    // proves that nothing wrote the alpha.
    loading->groupCanvas->SetAlpha(0.3f);
    Start(true);
    // 0.7 s stops just short of the 0.75 s of animation and wait. StepUntil then finds the first
    // fade-out frame, where the alpha is near 1 - 1/15 = 0.93.
    h.AdvanceSeconds(0.7);  // animation and wait
    EXPECT_FLOAT_EQ(Alpha(), 0.3f);
    ASSERT_TRUE(h.StepUntil([&] { return Alpha() != 0.3f; }, 10));
    EXPECT_GT(Alpha(), 0.9f) << "the fade-out starts from fully visible";
    h.AdvanceSeconds(0.4);
    EXPECT_FLOAT_EQ(Alpha(), 0);
    EXPECT_FALSE(loading->isOpened());
}

TEST_F(PopupLoadingTest, TheBackKeyIsIgnoredDuringASequence) {
    Start(false);
    PressBack();
    EXPECT_TRUE(loading->isOpened());
    EXPECT_EQ(loading->preCloses, 0);
}

TEST_F(PopupLoadingTest, HidingThePopupMidSequenceGivesInputBack) {
    int ran = 0;
    loading->SetCallback([&] { ++ran; });
    Start(false);
    // Five frames stop inside the fade-in, well before the action is due, and the two seconds
    // after Hide would be enough for a surviving sequence to run it.
    h.Step(5);
    loading->Hide();
    EXPECT_TRUE(InputOn());
    EXPECT_FALSE(loading->IsLoading());
    h.AdvanceSeconds(2);
    EXPECT_EQ(ran, 0);
    EXPECT_TRUE(loading->callback != nullptr) << "the action not run stays for the next sequence";
}

TEST_F(PopupLoadingTest, ASequenceStartedWhileOneRunsReplacesIt) {
    int ran = 0;
    loading->SetCallback([&] { ++ran; });
    Start(false);
    h.Step(5);
    Start(false);
    // Long enough for either sequence to end, so a lock left behind by the replaced one would
    // still show as disabled input.
    h.AdvanceSeconds(3);
    EXPECT_EQ(ran, 1);
    EXPECT_FALSE(loading->isOpened());
    EXPECT_TRUE(InputOn());
}

TEST_F(PopupLoadingTest, ASlowedGameDoesNotSlowTheCurtain) {
    // At scale 0 scaled time stands still, so the curtain can only finish if it runs on unscaled
    // time.
    engine::Time::SetTimeScale(0);
    Start(false);
    h.AdvanceSeconds(1.5);
    EXPECT_FALSE(loading->isOpened());
    EXPECT_TRUE(InputOn());
    // The scale is set through a static call and not held by the fixture, so the test puts back 1
    // itself.
    engine::Time::SetTimeScale(1);
}

}  // namespace
}  // namespace lanesmith
