// The scroll view through the real pointer path: drags, glides, the wheel, its two ends
// and its clipping, on the headless backend at 60 frames a second.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Input.h"
#include "platform/engine/Object.h"
#include "platform/gui/Button.h"
#include "platform/gui/EventSystem.h"
#include "platform/gui/GuiLayout.h"
#include "platform/gui/Image.h"
#include "platform/gui/RectTransform.h"
#include "platform/gui/ScrollView.h"
#include "platform/gui/Widgets.h"
#include "support/EngineHarness.h"

namespace lanesmith::engine {
namespace {

using testing::EngineHarness;

// A viewport 400 tall at y 200 holding ten rows of 100: offsets run from 0 to 600.
struct GuiScrollViewTest : ::testing::Test {
    EngineHarness h;
    ScrollView* list = nullptr;
    std::vector<std::string> clicks;
    Vector2 last;

    GuiScrollViewTest() {
        Object::Create("EventSystem")->AddComponent<EventSystem>();
        list = ScrollView::Create(nullptr, "List", 100, 200, 500, 400);
        for (int i = 0; i < 10; ++i) {
            Object* row = CreatePlacedChild(list->content(), "Row" + std::to_string(i), 0,
                                            100.0f * static_cast<float>(i), 500, 100);
            AttachImage(row, nullptr, Color::White(), true);
        }
        list->SetContentHeight(1000);
        h.Step();
    }

    void Send(InputEventType type, Vector2 at, float wheel = 0) {
        Input::Inject({type, Key::Unknown, at, wheel});
    }
    // A finger goes down at `from` and moves `dy` in `frames` even steps, still held.
    void Hold(Vector2 from, float dy, int frames) {
        Send(InputEventType::PointerDown, from);
        h.Step();
        for (int i = 1; i <= frames; ++i) {
            Send(InputEventType::PointerMove,
                 {from.x, from.y + dy * static_cast<float>(i) / static_cast<float>(frames)});
            h.Step();
        }
        last = {from.x, from.y + dy};
    }
    void Release() {
        Send(InputEventType::PointerUp, last);
        h.Step();
    }
    // A drag that comes to rest before it lets go, so nothing glides; a flick lets go at once.
    void Drag(Vector2 from, float dy, int frames, bool flick = false) {
        Hold(from, dy, frames);
        if (!flick) h.Step(30);
        Release();
    }
    void Wheel(Vector2 at, float notches) {
        Send(InputEventType::Wheel, at, notches);
        h.Step();
    }
    void Settle() {
        h.StepUntil([&] { return list->velocity() == 0 && !list->IsDragging(); }, 600);
    }
};

TEST_F(GuiScrollViewTest, DraggingMovesTheContentWithTheFingerAndStopsAtBothEnds) {
    EXPECT_FLOAT_EQ(list->MaxOffset(), 600);
    Hold({300, 500}, -150, 30);
    EXPECT_FLOAT_EQ(list->offset(), 150);
    EXPECT_FLOAT_EQ(list->content()->GetComponent<RectTransform>()->layoutRect().y, 200 - 150);
    h.Step(30);
    Release();
    Settle();
    EXPECT_FLOAT_EQ(list->offset(), 150) << "a finger at rest lets go without a glide";
    struct Case {
        float dy;
        float expected;
    };
    for (const Case c : {Case{-2000, 600}, Case{300, 300}, Case{2000, 0}, Case{500, 0}}) {
        SCOPED_TRACE(c.dy);
        Drag({300, 400}, c.dy, 60);
        Settle();
        EXPECT_FLOAT_EQ(list->offset(), c.expected);
    }
}

TEST_F(GuiScrollViewTest, AFlickGlidesOnSlowsDownAndStopsAtAnEnd) {
    Drag({300, 550}, -100, 5, true);  // 20 units a frame
    ASSERT_FALSE(list->IsDragging());
    const float released = list->offset();
    const float speed = list->velocity();
    EXPECT_GT(speed, 500);
    h.Step(10);
    EXPECT_GT(list->offset(), released) << "it glides on after the finger has gone";
    EXPECT_LT(list->velocity(), speed) << "and slows down";
    Settle();
    EXPECT_GT(list->offset(), released + 100);

    // A hard flick towards the top ends exactly there, at rest.
    Drag({300, 250}, 300, 3, true);
    EXPECT_LT(list->velocity(), 0);
    Settle();
    EXPECT_FLOAT_EQ(list->offset(), 0);
}

TEST_F(GuiScrollViewTest, TheWheelScrollsStepByStepWithinTheEnds) {
    list->wheelStep = 90;
    Wheel({300, 300}, -2);  // towards the player: further down the list
    EXPECT_FLOAT_EQ(list->offset(), 180);
    Wheel({300, 300}, 1);
    EXPECT_FLOAT_EQ(list->offset(), 90);
    Wheel({300, 300}, 5);
    EXPECT_FLOAT_EQ(list->offset(), 0);
    Wheel({300, 300}, -50);
    EXPECT_FLOAT_EQ(list->offset(), 600);
    Wheel({50, 300}, 3);  // beside the list
    EXPECT_FLOAT_EQ(list->offset(), 600);
}

TEST_F(GuiScrollViewTest, TheWheelPassesButtonsInTheListButNotWhatCoversIt) {
    Object* row = list->content()->FindChild("Row1");
    auto* button = row->AddComponent<Button>();
    button->AddClickListener([this] { clicks.push_back("row"); });
    Wheel({300, 350}, -1);  // over the button
    EXPECT_FLOAT_EQ(list->offset(), list->wheelStep);

    Object* cover = CreatePlacedChild(nullptr, "Popup", 0, 0, 720, 1280);
    AttachImage(cover, nullptr, Color::Black(), true);
    Wheel({300, 350}, -1);
    EXPECT_FLOAT_EQ(list->offset(), list->wheelStep);
    Drag({300, 500}, -200, 20);
    EXPECT_FLOAT_EQ(list->offset(), list->wheelStep) << "a covered list takes no drag";
}

TEST_F(GuiScrollViewTest, RowsAreClippedToTheViewportForThePointerToo) {
    auto* button = list->content()->FindChild("Row0")->AddComponent<Button>();
    button->AddClickListener([this] { clicks.push_back("row0"); });
    list->SetOffset(50);  // row 0 now spans 150..250 on the layout; the viewport starts at 200
    h.Step();
    const auto click = [&](Vector2 at) {
        Send(InputEventType::PointerDown, at);
        Send(InputEventType::PointerUp, at);
        h.Step();
    };
    click({300, 175});
    EXPECT_TRUE(clicks.empty()) << "the part above the viewport is not there";
    click({300, 225});
    EXPECT_EQ(clicks, std::vector<std::string>{"row0"});

    GuiLayout layout;
    layout.Collect(h.world());
    for (const GuiNode& node : layout.nodes()) {
        if (node.object->parent() != list->content()) continue;
        EXPECT_TRUE(node.clipped);
        EXPECT_EQ(node.clip, (Rect{100, 200, 500, 400}));
        EXPECT_LT(node.rect.y, 600) << node.object->name() << " lies wholly below the viewport";
    }
}

TEST_F(GuiScrollViewTest, ContentThatFitsDoesNotMove) {
    list->SetContentHeight(300);
    EXPECT_FLOAT_EQ(list->MaxOffset(), 0);
    Drag({300, 500}, -200, 10);
    Wheel({300, 300}, -3);
    Settle();
    EXPECT_FLOAT_EQ(list->offset(), 0);

    // Shrinking the content brings a scrolled list back within its new end.
    list->SetContentHeight(1000);
    list->ScrollToBottom();
    list->SetContentHeight(700);
    EXPECT_FLOAT_EQ(list->offset(), 300);
}

}  // namespace
}  // namespace lanesmith::engine
