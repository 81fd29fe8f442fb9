/*
 * Checks which GUI object a pointer press reaches and when that press becomes a button click. The
 * fixture builds buttons whose listeners append their names to one shared list, so the list shows
 * who was clicked and in what order. Pointer and key events are injected first and take effect
 * when the harness steps a frame, so a test has to step before it checks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Input.h"
#include "platform/engine/Object.h"
#include "platform/gui/Button.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/CanvasGroup.h"
#include "platform/gui/EventSystem.h"
#include "platform/gui/Image.h"
#include "platform/gui/PointerListener.h"
#include "platform/gui/RectTransform.h"
#include "support/EngineHarness.h"

namespace lanesmith::engine {
namespace {

using testing::EngineHarness;

struct GuiButtonTest : ::testing::Test {
    EngineHarness h;
    std::vector<std::string> clicks;

    // With a parent, the rect counts from the parent's own corner. The listener copies the name
    // because the reference may be gone by the time of a click.
    Button* MakeButton(const std::string& name, Rect r, Object* parent = nullptr) {
        Object* o = Object::Create(name, parent);
        o->AddComponent<RectTransform>()->Place(r.x, r.y, r.width, r.height);
        o->AddComponent<Image>();
        auto* b = o->AddComponent<Button>();
        b->AddClickListener([this, name] { clicks.push_back(name); });
        return b;
    }
    void Down(Vector2 p) { Input::Inject({InputEventType::PointerDown, Key::Unknown, p}); }
    void Up(Vector2 p) { Input::Inject({InputEventType::PointerUp, Key::Unknown, p}); }
    // Press and release land in the same frame, so a click must not depend on a frame passing
    // between them.
    void Click(Vector2 p) {
        Down(p);
        Up(p);
        h.Step();
    }
};

// The rects span 0..200 and 100..300, so (150, 150) lies in both, (50, 50) only in "back" and
// (250, 250) only in "front". Four clicks therefore leave three entries.
TEST_F(GuiButtonTest, TheTopmostButtonUnderThePointerTakesTheClick) {
    MakeButton("back", {0, 0, 200, 200});
    MakeButton("front", {100, 100, 200, 200});  // later in the hierarchy: drawn above
    Click({150, 150});
    Click({50, 50});
    Click({250, 250});
    Click({500, 500});  // nothing there
    EXPECT_EQ(clicks, (std::vector<std::string>{"front", "back", "front"}));
}

// The cover has no listener, yet its image takes the first click. Only the second, made with
// raycastTarget off, reaches the button, hence a single entry.
TEST_F(GuiButtonTest, AnImageAboveAButtonStopsTheClick) {
    MakeButton("button", {0, 0, 200, 200});
    Object* cover = Object::Create("cover");
    cover->AddComponent<RectTransform>()->Place(0, 0, 100, 200);
    Image* image = cover->AddComponent<Image>();
    Click({50, 50});
    image->raycastTarget = false;  // a picture that lets touches through
    Click({50, 50});
    EXPECT_EQ(clicks, (std::vector<std::string>{"button"}));
}

// The empty list proves two things: the disabled button did not fire, and it did not let the click
// fall through to "beneath".
TEST_F(GuiButtonTest, ANonInteractableButtonIgnoresTheClickAndHidesWhatIsBeneath) {
    MakeButton("beneath", {0, 0, 200, 200});
    Button* top = MakeButton("top", {0, 0, 200, 200});
    top->SetInteractable(false);
    Click({50, 50});
    EXPECT_TRUE(clicks.empty());
    top->SetInteractable(true);
    Click({50, 50});
    EXPECT_EQ(clicks, (std::vector<std::string>{"top"}));
}

// Input is switched off in two ways, through the component and through its object. The one click
// that counts is made between them.
TEST_F(GuiButtonTest, ADisabledEventSystemSilencesEveryButtonAndTheBackKey) {
    MakeButton("button", {0, 0, 200, 200});
    Object* eventObject = Object::Create("EventSystem");
    auto* events = eventObject->AddComponent<EventSystem>();
    events->SetEnabled(false);
    Click({50, 50});
    Input::Inject({InputEventType::KeyDown, Key::Escape, {}});
    h.Step();
    EXPECT_FALSE(EventSystem::GetBackPressed());
    EXPECT_TRUE(clicks.empty());

    events->SetEnabled(true);
    Input::Inject({InputEventType::KeyDown, Key::Escape, {}});
    h.Step();
    EXPECT_TRUE(EventSystem::GetBackPressed());
    Click({50, 50});
    eventObject->SetActive(false);  // hiding its object switches input off too
    Click({50, 50});
    EXPECT_EQ(clicks, (std::vector<std::string>{"button"}));
}

// A press on "a" released over "b" clicks neither of them.
TEST_F(GuiButtonTest, AClickNeedsDownAndUpOnTheSameButton) {
    MakeButton("a", {0, 0, 100, 100});
    MakeButton("b", {200, 0, 100, 100});
    Down({50, 50});
    h.Step();
    Up({250, 50});
    h.Step();
    EXPECT_TRUE(clicks.empty());
    // Pressed in one frame, released in a later one.
    Down({250, 50});
    h.Step();
    Up({250, 50});
    h.Step();
    EXPECT_EQ(clicks, (std::vector<std::string>{"b"}));
}

// The tint depends on the argument as well as on the press: true gives the pressed colour while
// held, false gives the disabled colour.
TEST_F(GuiButtonTest, ShowsItsPressedStateWhileHeld) {
    Button* b = MakeButton("b", {0, 0, 100, 100});
    Down({50, 50});
    h.Step();
    EXPECT_TRUE(b->pressed());
    EXPECT_EQ(b->CurrentTint(true), b->pressedColor);
    Up({50, 50});
    h.Step();
    EXPECT_FALSE(b->pressed());
    EXPECT_EQ(b->CurrentTint(false), b->disabledColor);
}

TEST_F(GuiButtonTest, AButtonHiddenWhilePressedIsNotClicked) {
    Button* b = MakeButton("b", {0, 0, 100, 100});
    Down({50, 50});
    h.Step();
    b->gameObject().SetActive(false);
    Up({50, 50});
    h.Step();
    b->gameObject().SetActive(true);
    // This second release comes with the button visible again. If hiding it had kept the press
    // alive, a click would complete here.
    Up({50, 50});
    h.Step();
    EXPECT_TRUE(clicks.empty());
}

// The two flags differ: without interactable the group's button still catches the pointer but does
// not fire, and without blocksRaycasts the pointer no longer stops at it.
TEST_F(GuiButtonTest, CanvasGroupsGateTheirSubtree) {
    MakeButton("beneath", {0, 0, 100, 100});
    Object* group = Object::Create("group");
    auto* canvasGroup = group->AddComponent<CanvasGroup>();
    MakeButton("inside", {0, 0, 100, 100}, group);
    canvasGroup->interactable = false;
    Click({50, 50});  // taken by the group's button, which ignores it
    canvasGroup->blocksRaycasts = false;
    Click({50, 50});  // passes through to what lies beneath
    EXPECT_EQ(clicks, (std::vector<std::string>{"beneath"}));
}

// By hierarchy order alone "later" would win, as it is created last; the sorting order of 5
// outranks that.
TEST_F(GuiButtonTest, ACanvasOfHigherOrderIsAboveWhateverComesLater) {
    Object* overlay = Object::Create("overlay");
    overlay->AddComponent<Canvas>()->sortingOrder = 5;
    MakeButton("overlay", {0, 0, 100, 100}, overlay);
    MakeButton("later", {0, 0, 100, 100});
    Click({50, 50});
    EXPECT_EQ(clicks, (std::vector<std::string>{"overlay"}));
}

// The point (25, 25) lies in both the area and the button. The listener hears both presses, so
// downs reaches 2, while the button gets only the one made with blocksPointer off.
TEST_F(GuiButtonTest, APassThroughTouchAreaHearsTheTouchAndTheButtonBeneathStillClicks) {
    MakeButton("button", {0, 0, 100, 100});
    Object* area = Object::Create("area");
    area->AddComponent<RectTransform>()->Place(0, 0, 50, 50);
    auto* listener = area->AddComponent<PointerListener>();
    int downs = 0;
    listener->AddPointerDownListener([&](Vector2) { ++downs; });
    listener->blocksPointer = false;
    Click({25, 25});
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(clicks, (std::vector<std::string>{"button"}));
    listener->blocksPointer = true;
    Click({25, 25});
    EXPECT_EQ(downs, 2);
    EXPECT_EQ(clicks.size(), 1u);
}

// The first click misses and the second hits the scaled rect. After the move it spans 450..550 in
// x, so the old point misses and (460, 160) hits.
TEST_F(GuiButtonTest, HitsFollowScaleAndOffsets) {
    Object* panel = Object::Create("panel");
    panel->AddComponent<RectTransform>()->Place(100, 100, 200, 200);
    panel->transform().SetLocalScale({0.5f, 0.5f, 1});  // about its centre (200, 200)
    MakeButton("scaled", {0, 0, 200, 200}, panel);      // now 150..250 on both axes
    Click({140, 140});
    Click({160, 160});
    panel->transform().SetLocalPosition({300, 0, 0});  // moved right by 300
    Click({160, 160});
    Click({460, 160});
    EXPECT_EQ(clicks, (std::vector<std::string>{"scaled", "scaled"}));
}

// The button is destroyed from inside its own click, so the second click finds nothing to hit.
// Don't use b after the first click.
TEST_F(GuiButtonTest, AListenerMayDestroyItsOwnButton) {
    Button* b = MakeButton("b", {0, 0, 100, 100});
    b->AddClickListener([b] { Object::Destroy(&b->gameObject()); });
    Click({50, 50});
    Click({50, 50});
    EXPECT_EQ(clicks, (std::vector<std::string>{"b"}));
}

// The id returned on adding is the handle for removal. MakeButton's own listener stays, so two
// clicks are logged while extra stops at 1.
TEST_F(GuiButtonTest, RemovedListenersAreNotCalled) {
    Button* b = MakeButton("b", {0, 0, 100, 100});
    int extra = 0;
    const int id = b->AddClickListener([&] { ++extra; });
    Click({50, 50});
    b->RemoveClickListener(id);
    Click({50, 50});
    EXPECT_EQ(extra, 1);
    EXPECT_EQ(clicks.size(), 2u);
}

}  // namespace
}  // namespace lanesmith::engine
