/*
 * Scrolls a child object vertically inside a masked rectangle, by drag, wheel or glide. Pointer
 * and wheel listeners feed in input, Update advances the drag or glide, and each change of offset
 * goes through MoveTo, which clamps it and shifts the content. Awake creates the content, so it
 * must have run before a height or offset is set.
 */
#include "platform/gui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Input.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/gui/GuiLayout.h"
#include "platform/gui/PointerListener.h"
#include "platform/gui/RectMask.h"
#include "platform/gui/RectTransform.h"
#include "platform/gui/Widgets.h"

namespace lanesmith::engine {
namespace {

// Below this a glide has stopped (layout units per second).
constexpr float kRestSpeed = 4;

}  // namespace

ScrollView* ScrollView::Create(Object* parent, std::string name, float x, float y, float width,
                               float height) {
    return CreatePlacedChild(parent, std::move(name), x, y, width, height)
        ->AddComponent<ScrollView>();
}

void ScrollView::Awake() {
    Object& self = gameObject();
    if (!self.GetComponent<RectMask>()) self.AddComponent<RectMask>();
    auto* touch = self.GetComponent<PointerListener>();
    if (!touch) touch = self.AddComponent<PointerListener>();
    // Only the press is listened for; Update polls the pointer to notice its release.
    touch->AddPointerDownListener(
        [this, touch](Vector2 point) { BeginDrag(touch->pointer(), point.y); });
    touch->AddWheelListener([this](Vector2, float notches) { OnWheel(notches); });

    content_ = Object::Create("Content", &self);
    contentRect_ = content_->AddComponent<RectTransform>();
    // Anchored across the parent's top edge with a top pivot, so added height grows downwards and
    // anchoredPosition.y is minus the offset.
    contentRect_->anchorMin = {0, 0};
    contentRect_->anchorMax = {1, 0};
    contentRect_->pivot = {0.5f, 0};
    contentRect_->sizeDelta = {0, 0};
    contentRect_->anchoredPosition = {0, 0};
}

void ScrollView::SetContentHeight(float height) {
    contentHeight_ = std::max(0.0f, height);
    contentRect_->sizeDelta.y = contentHeight_;
    // Clamps again, since shorter content may leave the old offset out of range.
    MoveTo(offset_);
}

float ScrollView::viewportHeight() const {
    Rect rect;
    GuiLayout::Space space;
    GuiLayout::ResolveChain(gameObject(), rect, space);
    return rect.height;
}

float ScrollView::MaxOffset() const {
    return std::max(0.0f, contentHeight_ - viewportHeight());
}

void ScrollView::SetOffset(float offset) {
    dragging_ = false;
    velocity_ = 0;
    MoveTo(offset);
}

// Returns false when the offset had to be clamped, which ends a glide at either end. With content
// 1000 high in a viewport of 600, 450 becomes 400 and returns false.
bool ScrollView::MoveTo(float offset) {
    const float held = std::clamp(offset, 0.0f, MaxOffset());
    offset_ = held;
    contentRect_->anchoredPosition.y = -held;
    return held == offset;
}

void ScrollView::BeginDrag(int pointer, float pointerY) {
    dragging_ = true;
    dragPointer_ = pointer;
    velocity_ = 0;
    lastPointerY_ = pointerY;
}

void ScrollView::OnWheel(float notches) {
    SetOffset(offset_ - notches * wheelStep);
}

void ScrollView::Update(float /*dt*/) {
    const float dt = Time::unscaledDeltaTime();
    if (dragging_) {
        const bool held = Input::PointerHeld(dragPointer_);
        const float pointerY = Input::PointerPosition(dragPointer_).y;
        const float moved = pointerY - lastPointerY_;
        const float before = offset_;
        MoveTo(offset_ - moved);
        lastPointerY_ = pointerY;
        // The speed of the last few frames, so a flick glides on and a finger that came to
        // rest before letting go does not. The frame that lets go without moving keeps it.
        if (dt > 0 && (held || moved != 0)) {
            // Uses the distance really scrolled, so pulling against an end builds no speed. From
            // rest, two frames at 800 give 400, then 600.
            const float speed = std::clamp((offset_ - before) / dt, -maxSpeed, maxSpeed);
            velocity_ = 0.5f * velocity_ + 0.5f * speed;
        }
        if (!held) dragging_ = false;
        return;
    }
    if (velocity_ == 0) return;
    // Raising to dt makes the decay per second the same at any frame rate.
    velocity_ *= std::pow(deceleration, dt);
    if (std::fabs(velocity_) < kRestSpeed || !MoveTo(offset_ + velocity_ * dt)) velocity_ = 0;
}

// Without this, a drag or glide would resume on re-enabling.
void ScrollView::OnDisable() {
    dragging_ = false;
    velocity_ = 0;
}

}  // namespace lanesmith::engine
