// Fingers on the GUI: every finger presses and taps on its own, beside the mouse and the
// other fingers; a button that acts on press takes the tap where the finger landed; a list
// follows the finger that drags it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Input.h"
#include "platform/engine/Object.h"
#include "platform/gui/Button.h"
#include "platform/gui/Image.h"
#include "platform/gui/RectTransform.h"
#include "platform/gui/ScrollView.h"
#include "platform/gui/Widgets.h"
#include "support/EngineHarness.h"

namespace lanesmith::engine {
namespace {

using testing::EngineHarness;

// Two buttons side by side, "a" at x 0..100 and "b" at x 200..300.
struct GuiTouchTest : ::testing::Test {
    static constexpr Vector2 kA{50, 50}, kB{250, 50}, kNowhere{500, 500};
    EngineHarness h;
    std::vector<std::string> clicks;
    Button* a = MakeButton("a", {0, 0, 100, 100});
    Button* b = MakeButton("b", {200, 0, 100, 100});

    Button* MakeButton(const std::string& name, Rect r) {
        Object* o = Object::Create(name);
        o->AddComponent<RectTransform>()->Place(r.x, r.y, r.width, r.height);
        o->AddComponent<Image>();
        auto* button = o->AddComponent<Button>();
        button->AddClickListener([this, name] { clicks.push_back(name); });
        return button;
    }
    static void Send(InputEventType type, int finger, Vector2 at) {
        Input::Inject(InputEvent::Finger(type, finger, at));
    }
    static void Down(int finger, Vector2 at) { Send(InputEventType::PointerDown, finger, at); }
    static void Up(int finger, Vector2 at) { Send(InputEventType::PointerUp, finger, at); }
    static void Move(int finger, Vector2 at) { Send(InputEventType::PointerMove, finger, at); }
    using Clicks = std::vector<std::string>;
};

TEST_F(GuiTouchTest, TwoFingersThatLandInOneFrameTapTwoButtonsInTheOrderTheyLanded) {
    Down(2, kB);
    Down(1, kA);
    Up(2, kB);
    Up(1, kA);
    h.Step();
    EXPECT_EQ(clicks, (Clicks{"b", "a"}));
}

TEST_F(GuiTouchTest, AFingerHoldingAButtonLeavesTheOthersFreeAndKeepsItsOwnPress) {
    Down(1, kA);
    h.Step();
    Down(kMouse, kB);  // the mouse and a second finger tap b while finger 1 holds a
    Up(kMouse, kB);
    Down(2, kB);
    Up(2, kB);
    h.Step();
    EXPECT_EQ(clicks, (Clicks{"b", "b"}));
    EXPECT_TRUE(a->pressed());
    EXPECT_TRUE(Input::GetMouseButton(0)) << "the primary pointer is held while any finger is";
    // Another finger's lift over a is not finger 1's.
    Down(3, kNowhere);
    Up(3, kA);
    h.Step();
    EXPECT_TRUE(a->pressed());
    Up(1, kA);
    h.Step();
    EXPECT_EQ(clicks, (Clicks{"b", "b", "a"}));
    EXPECT_FALSE(a->pressed());
    EXPECT_FALSE(Input::GetMouseButton(0));
}

TEST_F(GuiTouchTest, AButtonStaysPressedWhileAnyFingerHoldsIt) {
    Down(1, kA);
    Down(2, kA);
    h.Step();
    Up(1, kNowhere);  // slid off and lifted: no tap
    h.Step();
    EXPECT_TRUE(a->pressed());
    Up(2, kA);
    h.Step();
    EXPECT_FALSE(a->pressed());
    EXPECT_EQ(clicks, (Clicks{"a"}));
}

TEST_F(GuiTouchTest, AButtonThatActsOnPressTakesTheTapWhereTheFingerLanded) {
    a->actsOnPress = true;
    b->actsOnPress = true;
    struct Case {
        const char* what;
        Vector2 lift;
    };
    for (const Case c : {Case{"lifted where it landed", kA}, Case{"slid to the other button", kB},
                         Case{"slid off everything", kNowhere}}) {
        SCOPED_TRACE(c.what);
        clicks.clear();
        Down(1, kA);
        h.Step();
        EXPECT_EQ(clicks, (Clicks{"a"})) << "it acts as the finger lands";
        EXPECT_TRUE(a->pressed());
        Move(1, c.lift);
        h.Step();
        Up(1, c.lift);
        h.Step();
        EXPECT_EQ(clicks, (Clicks{"a"})) << "the lift does nothing more";
        EXPECT_FALSE(a->pressed());
    }
    // Two thumbs in one frame: both lanes, in order.
    clicks.clear();
    Down(1, kB);
    Down(2, kA);
    h.Step();
    EXPECT_EQ(clicks, (Clicks{"b", "a"}));
}

// A viewport 400 tall at y 200 holding ten rows of 100: offsets run from 0 to 600.
struct GuiTouchScrollTest : ::testing::Test {
    EngineHarness h;
    ScrollView* list = nullptr;

    GuiTouchScrollTest() {
        list = ScrollView::Create(nullptr, "List", 100, 200, 500, 400);
        for (int i = 0; i < 10; ++i)
            AttachImage(CreatePlacedChild(list->content(), "Row" + std::to_string(i), 0,
                                          100.0f * static_cast<float>(i), 500, 100),
                        nullptr, Color::White(), true);
        list->SetContentHeight(1000);
        h.Step();
    }
    static void Send(InputEventType type, int finger, Vector2 at) {
        Input::Inject(InputEvent::Finger(type, finger, at));
    }
};

TEST_F(GuiTouchScrollTest, TheListFollowsTheFingerThatDragsItWhateverOtherFingersDo) {
    Send(InputEventType::PointerDown, 4, {300, 500});
    h.Step();
    // Another finger comes and goes outside the list, and the mouse moves over it.
    Send(InputEventType::PointerDown, 1, {700, 100});
    Send(InputEventType::PointerMove, kMouse, {300, 250});
    h.Step();
    Send(InputEventType::PointerUp, 1, {700, 100});
    Send(InputEventType::PointerMove, 4, {300, 400});
    h.Step();
    EXPECT_TRUE(list->IsDragging()) << "finger 4 still holds it";
    EXPECT_FLOAT_EQ(list->offset(), 100);
    Send(InputEventType::PointerMove, 4, {300, 300});
    h.Step();
    EXPECT_FLOAT_EQ(list->offset(), 200);
    // It lets go moving: the list glides on.
    Send(InputEventType::PointerUp, 4, {300, 250});
    h.Step();
    EXPECT_FALSE(list->IsDragging());
    const float lifted = list->offset();
    h.Step(10);
    EXPECT_GT(list->offset(), lifted + 10);
}

}  // namespace
}  // namespace lanesmith::engine
