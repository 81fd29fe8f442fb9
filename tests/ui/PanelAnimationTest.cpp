/*
 * Drives panel switches through the sliding helper frame by frame and checks positions, active
 * flags and input on the way. The fixture puts the slider in place of the instant helper,
 * registers four panels and opens A, so a test begins with A at x 0. OpenPanel places both panels
 * at their start, h.Step moves them, and landing hides the old one and turns input back on. The
 * order numbers pick the direction: a higher one comes in from the right.
 */
#include <gtest/gtest.h>

#include "UITestSupport.h"
#include "platform/gui/EventSystem.h"
#include "ui/UIPanelAnimationHelperExtended.h"

namespace lanesmith {
namespace {

using engine::Vector3;
using testing::PanelA;
using testing::PanelB;
using testing::PanelC;
using testing::PlainPanel;

struct SlideTest : ::testing::Test, testing::UIFixture {
    SlideTest() {
        slider = system->gameObject().AddComponent<UIPanelAnimationHelperExtended>();
        slider->animTime = 0.5f;  // 30 frames of 1/60 s
        slider->screenWidthSize = 720;
        // The base fixture has already installed the instant helper. It must be replaced before
        // the first switch, or the panels would swap at once.
        system->panelAnimHelper = slider;
        a = AddPanel<PanelA>("A", 1, /*isDefault=*/true);
        b = AddPanel<PanelB>("B", 2);
        c = AddPanel<PanelC>("C", 3);
        plain = AddPanel<PlainPanel>("Plain");
        for (Panel* p : std::initializer_list<Panel*>{a, b, c, plain}) p->Init();
        UISystem::ForceOpenDefaultPanel();
    }
    static float X(Panel* p) { return p->transform().localPosition().x; }

    UIPanelAnimationHelperExtended* slider = nullptr;
    PanelA* a = nullptr;
    PanelB* b = nullptr;
    PanelC* c = nullptr;
    PlainPanel* plain = nullptr;
};

TEST_F(SlideTest, MovingRightSendsTheOldPanelLeftAndBringsTheNewOneFromTheRight) {
    UISystem::OpenPanel<PanelC>();
    EXPECT_FLOAT_EQ(X(a), 0);
    EXPECT_FLOAT_EQ(X(c), 720);
    EXPECT_TRUE(a->gameObject().activeSelf());
    EXPECT_TRUE(c->gameObject().activeSelf());
    EXPECT_FALSE(engine::EventSystem::IsInputEnabled());
    h.Step(15);  // half way
    EXPECT_NEAR(X(a), -360, 1);
    EXPECT_NEAR(X(c), 360, 1);
    // 15 + 16 = 31 steps, one more than the 30 frames of the slide, so rounding cannot leave it
    // unfinished.
    h.Step(16);
    EXPECT_FLOAT_EQ(X(a), -720);
    EXPECT_FLOAT_EQ(X(c), 0);
    EXPECT_FALSE(a->gameObject().activeSelf());
    EXPECT_TRUE(c->gameObject().activeSelf());
    EXPECT_TRUE(engine::EventSystem::IsInputEnabled());
    EXPECT_TRUE(UISystem::IsUIInteractive());
}

TEST_F(SlideTest, MovingLeftIsTheMirrorImage) {
    UISystem::OpenPanel<PanelC>();
    h.Step(40);
    UISystem::OpenPanel<PanelA>();
    EXPECT_FLOAT_EQ(X(c), 0);
    EXPECT_FLOAT_EQ(X(a), -720);
    h.Step(40);
    EXPECT_FLOAT_EQ(X(c), 720);
    EXPECT_FLOAT_EQ(X(a), 0);
    EXPECT_FALSE(c->gameObject().activeSelf());
}

TEST_F(SlideTest, ASlideTakesAnimTimeRoundedUpToWholeFrames) {
    slider->animTime = 0.49f;  // 29.4 frames
    UISystem::OpenPanel<PanelB>();
    // 29 frames cover about 0.483 s, short of 0.49 s; the 30th brings it to 0.5 s and ends the
    // slide.
    h.Step(29);
    EXPECT_TRUE(slider->IsSliding());
    h.Step(1);
    EXPECT_FALSE(slider->IsSliding());
}

TEST_F(SlideTest, TheBackKeyIsIgnoredDuringASlide) {
    auto* popup = AddPopup<testing::PopupX>("X");
    popup->Init();
    UISystem::ShowPopup<testing::PopupX>();
    UISystem::OpenPanel<PanelB>();
    // PressBack steps a single frame, so the 30-frame slide is still running when the key arrives.
    PressBack();
    EXPECT_TRUE(popup->isOpened());
}

TEST_F(SlideTest, ASwitchInvolvingAPlainPanelIsInstantAndLeavesInputOn) {
    UISystem::OpenPanel<PlainPanel>();
    EXPECT_FALSE(slider->IsSliding());
    EXPECT_FALSE(a->gameObject().activeSelf());
    EXPECT_TRUE(plain->gameObject().activeSelf());
    EXPECT_TRUE(engine::EventSystem::IsInputEnabled());
    EXPECT_FLOAT_EQ(X(a), 0);  // positions are left as they are
}

TEST_F(SlideTest, ASwitchDuringASlideLandsTheFirstOneAtOnce) {
    UISystem::OpenPanel<PanelB>();
    h.Step(10);
    // At 10 of 30 frames A and B are still between places. The new switch puts A at -720 and B at
    // 0 before C starts from 720.
    UISystem::OpenPanel<PanelC>();
    EXPECT_FALSE(a->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(X(a), -720);
    EXPECT_FLOAT_EQ(X(b), 0);
    EXPECT_FLOAT_EQ(X(c), 720);
    h.Step(40);
    EXPECT_FALSE(b->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(X(c), 0);
    EXPECT_TRUE(engine::EventSystem::IsInputEnabled());
}

TEST_F(SlideTest, DestroyingAPanelMidSlideTurnsInputBackOn) {
    UISystem::OpenPanel<PanelB>();
    h.Step(5);
    // The panel on its way out is destroyed; 5 + 40 steps outlast the slide, so input must be back
    // on and B at rest.
    engine::Object::Destroy(&a->gameObject());
    h.Step(40);
    EXPECT_FALSE(slider->IsSliding());
    EXPECT_TRUE(engine::EventSystem::IsInputEnabled());
    EXPECT_FLOAT_EQ(X(b), 0) << "the panel opened is placed where the slide was taking it";
}

}  // namespace
}  // namespace lanesmith
