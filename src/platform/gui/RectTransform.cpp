/*
 * Computes a rectangle from anchors, pivot and size, and solves the reverse: the anchoredPosition
 * that puts the pivot on a given layout point. Both directions start from AnchorBox, so they stay
 * in step. The layout queries climb the parents through GuiLayout on each call and store nothing.
 */
#include "platform/gui/RectTransform.h"

#include "platform/engine/Object.h"
#include "platform/gui/GuiLayout.h"
#include "platform/render/Letterbox.h"

namespace lanesmith::engine {
namespace {

struct Box {
    Rect anchors;        // the anchor box in the parent
    Vector2 pivotPoint;  // the box's pivot point, before anchoredPosition
};

Box AnchorBox(const RectTransform& rt, const Rect& parent) {
    Box box;
    box.anchors = {parent.x + rt.anchorMin.x * parent.width,
                   parent.y + rt.anchorMin.y * parent.height,
                   (rt.anchorMax.x - rt.anchorMin.x) * parent.width,
                   (rt.anchorMax.y - rt.anchorMin.y) * parent.height};
    box.pivotPoint = {box.anchors.x + box.anchors.width * rt.pivot.x,
                      box.anchors.y + box.anchors.height * rt.pivot.y};
    return box;
}

}  // namespace

void RectTransform::Stretch(float inset) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    // The anchor box is the whole parent, so the size has to shrink by one inset per side: 10 in a
    // width of 720 leaves 700.
    sizeDelta = {-2 * inset, -2 * inset};
    // Whatever the pivot, each edge sits `inset` inside the parent's.
    anchoredPosition = {inset * (1 - 2 * pivot.x), inset * (1 - 2 * pivot.y)};
}

void RectTransform::Place(float x, float y, float width, float height) {
    anchorMin = anchorMax = {0, 0};
    sizeDelta = {width, height};
    // Uses the pivot as it is now, so set the pivot first. Place at x 20 with width 100 and a
    // centred pivot stores 70, and RectIn takes 50 off again.
    anchoredPosition = {x + width * pivot.x, y + height * pivot.y};
}

void RectTransform::Anchor(Vector2 anchor, Vector2 size, Vector2 offset) {
    anchorMin = anchorMax = anchor;
    sizeDelta = size;
    anchoredPosition = offset;
}

Rect RectTransform::RectIn(const Rect& parent) const {
    const Box box = AnchorBox(*this, parent);
    const float width = box.anchors.width + sizeDelta.x;
    const float height = box.anchors.height + sizeDelta.y;
    const Vector2 p = box.pivotPoint + anchoredPosition;
    return {p.x - width * pivot.x, p.y - height * pivot.y, width, height};
}

Rect RectTransform::layoutRect() const {
    return GuiLayout::RectOf(gameObject());
}

Vector2 RectTransform::layoutPosition() const {
    const Rect r = layoutRect();
    return {r.x + r.width * pivot.x, r.y + r.height * pivot.y};
}

void RectTransform::SetLayoutPosition(Vector2 point) {
    Rect parentRect{0, 0, Letterbox::kLayoutWidth, Letterbox::kLayoutHeight};
    GuiLayout::Space parentSpace;
    if (const Object* parent = gameObject().parent())
        GuiLayout::ResolveChain(*parent, parentRect, parentSpace);
    // Inverts the parent's space, not the object's own: own scale works about the pivot and does
    // not move it. The box's pivot point and localPosition are then subtracted because Resolve
    // adds them back.
    const Vector2 local = parentSpace.Invert(point);
    const Vector3 offset = transform().localPosition();
    anchoredPosition =
        local - AnchorBox(*this, parentRect).pivotPoint - Vector2{offset.x, offset.y};
}

}  // namespace lanesmith::engine
