#pragma once
// The rectangle of a GUI object, in layout units of the 720 x 1280 reference space with
// (0, 0) at the top-left and y downwards (the same space as Input::mousePosition).
//
// The rectangle is placed relative to its parent's rectangle, or to the whole layout for
// an object whose ancestors have none (an object without a RectTransform takes its parent's
// rectangle unchanged):
//   - anchorMin / anchorMax pick a box inside the parent, as fractions of its size
//     ((0, 0) is the parent's top-left, (1, 1) its bottom-right);
//   - the rectangle's size is that box's size plus sizeDelta;
//   - its pivot (a fraction of its own size) sits at the box's pivot point plus
//     anchoredPosition.
// The object's Transform adds to this: localPosition moves the rectangle (layout units,
// y down) and localScale scales it, and everything under it, about the pivot.
#include "platform/engine/Component.h"
#include "platform/engine/ComponentRole.h"
#include "platform/engine/Math.h"
#include "platform/render/Rect.h"

namespace lanesmith::engine {

class RectTransform : public Component {
public:
    RectTransform() { AddRoles(ComponentRole::kRectTransform); }
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{};
    Vector2 sizeDelta{100, 100};

    // Fills the parent's rectangle, inset by `inset` on every side.
    void Stretch(float inset = 0);
    // A fixed rectangle at (x, y), `width` x `height`, measured from the parent's top-left.
    void Place(float x, float y, float width, float height);
    // A fixed size with its centre at `anchor` (fractions of the parent) plus `offset`.
    void Anchor(Vector2 anchor, Vector2 size, Vector2 offset = {});

    // This rectangle in its parent's space, before any scale, for a parent rectangle.
    Rect RectIn(const Rect& parent) const;
    // Where this rectangle is on the layout now (all parents, offsets and scales applied;
    // animator poses excluded).
    Rect layoutRect() const;
    // The pivot's point on the layout now.
    Vector2 layoutPosition() const;
    // Moves the rectangle (through anchoredPosition) so that its pivot lands on `point` of
    // the layout; the Transform's localPosition is left as it is.
    void SetLayoutPosition(Vector2 point);
};

}  // namespace lanesmith::engine
