#pragma once
// A vertical list that moves under the finger. The view's own rectangle is the viewport:
// everything under it is clipped to it (RectMask) and touches on it start drags. Rows go
// under content(), a child as wide as the viewport whose top edge is the list's top; the
// owner says how tall the rows stand (SetContentHeight).
//
// The offset is how far the content has moved up: 0 shows its top, MaxOffset() its bottom
// at the viewport's bottom; both ends are hard stops. A pointer that goes down on the
// viewport drags the content while held (the latest finger to land on it leads); let go, it glides
// on, slowing by `deceleration`, until it stops or meets an end. The wheel moves it `wheelStep`
// units a notch. It runs on unscaled time, so it moves while the game's clock is stopped.
//
//     ScrollView* list = ScrollView::Create(panel, "List", 40, 300, 640, 800);
//     CreatePlacedChild(list->content(), "Row", 0, 0, 640, 140);
//     list->SetContentHeight(rowCount * 140);
//
// A button inside the content takes its own touches, so a drag that starts on a button
// does not move the list; the wheel works everywhere over the viewport.
#include <string>

#include "platform/engine/Component.h"

namespace lanesmith::engine {

class Object;
class RectTransform;

class ScrollView : public Component {
public:
    float deceleration = 0.135f;  // share of a glide's speed still left after one second
    float wheelStep = 90;         // layout units per wheel notch
    float maxSpeed = 5000;        // layout units per second a glide starts with at most

    // A viewport at (x, y), `width` x `height` in `parent` (layout units), ready for rows.
    static ScrollView* Create(Object* parent, std::string name, float x, float y, float width,
                              float height);

    Object* content() const { return content_; }
    float contentHeight() const { return contentHeight_; }
    // Lays the content out `height` tall and keeps the offset within the new ends.
    void SetContentHeight(float height);
    // The viewport's height, in the content's units.
    float viewportHeight() const;
    // The largest offset: how much taller the content is than the viewport (0 when it fits).
    float MaxOffset() const;

    float offset() const { return offset_; }
    // Moves to `offset`, held within 0 and MaxOffset(), and ends any drag or glide.
    void SetOffset(float offset);
    void ScrollToTop() { SetOffset(0); }
    void ScrollToBottom() { SetOffset(MaxOffset()); }

    bool IsDragging() const { return dragging_; }
    // Layout units per second, positive towards the bottom of the list; 0 when at rest.
    float velocity() const { return velocity_; }

protected:
    // Adds the viewport's mask, its touch area and the content (the object needs a
    // RectTransform).
    void Awake() override;
    void Update(float dt) override;
    void OnDisable() override;

private:
    // `pointer` went down on the viewport: the content follows it until it lets go.
    void BeginDrag(int pointer, float pointerY);
    void OnWheel(float notches);
    // Moves to `offset` within the ends; false when an end stopped it.
    bool MoveTo(float offset);

    Object* content_ = nullptr;
    RectTransform* contentRect_ = nullptr;
    float contentHeight_ = 0;
    float offset_ = 0;
    float velocity_ = 0;
    float lastPointerY_ = 0;
    int dragPointer_ = 0;  // the mouse or the finger that drags
    bool dragging_ = false;
};

}  // namespace lanesmith::engine
