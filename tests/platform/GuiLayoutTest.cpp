/*
 * Checks how anchors, pivots, offsets, scale, animator poses and group alpha combine into the
 * final rectangles and tints of GUI objects. The first test feeds a parent rect straight to a
 * RectTransform and needs no engine. The others build objects in a harness world, then either ask
 * for one object's rect or collect the whole world into a list of nodes.
 */
#include <gtest/gtest.h>

#include "platform/engine/Object.h"
#include "platform/gui/CanvasGroup.h"
#include "platform/gui/GuiLayout.h"
#include "platform/gui/Image.h"
#include "platform/gui/RectTransform.h"
#include "platform/gui/Text.h"
#include "platform/render/Animator.h"
#include "support/EngineHarness.h"

namespace lanesmith::engine {
namespace {

using testing::EngineHarness;

// Compares with a tolerance because scaling and anchoring run in floats, and field by field so
// that a failure names the side that is off.
void ExpectRect(const Rect& actual, const Rect& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.width, expected.width, 1e-3f);
    EXPECT_NEAR(actual.height, expected.height, 1e-3f);
}

// With an inset of 10 the parent's corner moves from (100, 200) to (110, 210) and each dimension
// loses 20. Each pivot is set before the next Stretch or Place call, and the resulting rect stays
// the same.
TEST(RectTransform, PlacesByAnchorsSizeAndPivot) {
    const Rect parent{100, 200, 400, 600};
    RectTransform rt;
    rt.Stretch();
    ExpectRect(rt.RectIn(parent), parent);
    rt.Stretch(10);
    ExpectRect(rt.RectIn(parent), {110, 210, 380, 580});
    rt.pivot = {0, 1};
    rt.Stretch(10);  // the inset holds whatever the pivot
    ExpectRect(rt.RectIn(parent), {110, 210, 380, 580});

    rt.pivot = {0.5f, 0.5f};
    rt.Place(20, 30, 50, 60);
    ExpectRect(rt.RectIn(parent), {120, 230, 50, 60});
    rt.pivot = {1, 1};
    rt.Place(20, 30, 50, 60);
    ExpectRect(rt.RectIn(parent), {120, 230, 50, 60});

    rt.pivot = {0.5f, 0.5f};
    // The anchor point is (500, 200), so the centre falls on (450, 230); taking off half of 80 by
    // 40 gives the corner (410, 210). Y grows downwards.
    rt.Anchor({1, 0}, {80, 40}, {-50, 30});  // centred 50 left of the top-right corner, 30 down
    ExpectRect(rt.RectIn(parent), {410, 210, 80, 40});

    // The anchors span 100..500 across and 500..800 down. The size delta then takes 20 off the
    // width, 10 on each side because the pivot is central.
    rt.anchorMin = {0, 0.5f};  // stretched across the lower half, 20 narrower
    rt.anchorMax = {1, 1};
    rt.sizeDelta = {-20, 0};
    rt.anchoredPosition = {0, 0};
    ExpectRect(rt.RectIn(parent), {110, 500, 380, 300});
}

TEST(GuiLayout, ResolvesNestingOffsetsScaleAndAnimatorPoses) {
    EngineHarness h;
    Object* panel = Object::Create("panel");
    panel->AddComponent<RectTransform>()->Place(100, 100, 400, 400);
    Object* child = Object::Create("child", panel);
    child->AddComponent<RectTransform>()->Place(0, 0, 100, 100);
    child->AddComponent<Image>();
    ExpectRect(GuiLayout::RectOf(*child), {100, 100, 100, 100});

    // The child's corner lies 200 before that centre on both axes; doubled to 400, it lands on
    // -100.
    panel->transform().SetLocalScale({2, 2, 1});  // about the panel's centre (300, 300)
    ExpectRect(GuiLayout::RectOf(*child), {-100, -100, 200, 200});
    panel->transform().SetLocalScale({1, 1, 1});
    child->transform().SetLocalPosition({10, -20, 0});
    ExpectRect(GuiLayout::RectOf(*child), {110, 80, 100, 100});

    auto* animator = child->AddComponent<Animator>();
    AnimationState pop;
    pop.name = "pop";
    pop.keys = {{0, {2, 2}, {5, 5}, Color::White(), 0.5f, Ease::Linear}};
    animator->AddState(pop);
    auto* group = panel->AddComponent<CanvasGroup>();
    group->SetAlpha(0.5f);
    GuiLayout layout;
    // The panel has no graphic of its own, so only the child yields a node.
    layout.Collect(h.world());
    ASSERT_EQ(layout.nodes().size(), 1u);
    const GuiNode& node = layout.nodes()[0];
    // Moved by its offset and the pose's, then doubled about its centre (165, 135).
    ExpectRect(node.rect, {65, 35, 200, 200});
    // The group's alpha of 0.5 multiplies the pose's 0.5.
    EXPECT_FLOAT_EQ(node.tint.a, 0.25f);
    EXPECT_FLOAT_EQ(node.scale.x, 2);
}

// The panel's scale and the label's own offset of (7, 9) both sit between the stored position and
// the layout, so the setter has to allow for both for the point to read back unchanged.
TEST(GuiLayout, SetLayoutPositionPutsThePivotOnThePoint) {
    EngineHarness h;
    Object* panel = Object::Create("panel");
    panel->AddComponent<RectTransform>()->Place(100, 100, 400, 400);
    panel->transform().SetLocalScale({0.5f, 0.5f, 1});
    Object* label = Object::Create("label", panel);
    auto* rt = label->AddComponent<RectTransform>();
    rt->Place(0, 0, 80, 40);
    label->transform().SetLocalPosition({7, 9, 0});
    rt->SetLayoutPosition({250, 260});
    const Vector2 p = rt->layoutPosition();
    EXPECT_NEAR(p.x, 250, 1e-3f);
    EXPECT_NEAR(p.y, 260, 1e-3f);
}

// Three objects drop out for different reasons: one is inactive, one is active under an inactive
// parent, and one has its image disabled.
TEST(GuiLayout, HiddenObjectsAndTheirChildrenAreLeftOut) {
    EngineHarness h;
    Object* shown = Object::Create("shown");
    shown->AddComponent<Image>();
    Object* hidden = Object::Create("hidden");
    hidden->AddComponent<Text>();
    Object::Create("child", hidden)->AddComponent<Image>();
    hidden->SetActive(false);
    Object* disabled = Object::Create("disabled");
    disabled->AddComponent<Image>()->SetEnabled(false);
    GuiLayout layout;
    layout.Collect(h.world());
    ASSERT_EQ(layout.nodes().size(), 1u);
    EXPECT_EQ(layout.nodes()[0].object, shown);
    // Without a RectTransform anywhere, an image fills the layout.
    ExpectRect(layout.nodes()[0].rect, {0, 0, 720, 1280});
}

}  // namespace
}  // namespace lanesmith::engine
