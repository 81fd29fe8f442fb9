/*
 * Flattens the shown GUI objects into a list of nodes sorted for drawing, and answers pointer hits
 * from that same list. Collect refreshes the hierarchy and visits its entries; Visit copies the
 * parent's Context, adjusts it with the object's own components and leaves it for the children, so
 * a parent has to be visited before anything under it. HitTest reads what the latest Collect left.
 * RectOf and ResolveChain need no Collect: they climb the parents of one object and share Resolve
 * with the walk.
 */
#include "platform/gui/GuiLayout.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "platform/engine/ComponentRole.h"
#include "platform/engine/Object.h"
#include "platform/engine/World.h"
#include "platform/gui/Button.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/CanvasGroup.h"
#include "platform/gui/Image.h"
#include "platform/gui/PointerListener.h"
#include "platform/gui/RectMask.h"
#include "platform/gui/RectTransform.h"
#include "platform/gui/Text.h"
#include "platform/render/Animator.h"
#include "platform/render/Letterbox.h"
#include "platform/render/ParticleEmitter.h"

namespace lanesmith::engine {
namespace {

constexpr Rect kLayoutRect{0, 0, Letterbox::kLayoutWidth, Letterbox::kLayoutHeight};

Color Multiply(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// The part both rectangles cover; width and height 0 when they do not meet.
Rect Overlap(const Rect& a, const Rect& b) {
    const float x = std::max(a.x, b.x), y = std::max(a.y, b.y);
    const float xMax = std::min(a.xMax(), b.xMax()), yMax = std::min(a.yMax(), b.yMax());
    // Rectangles that merely touch do not meet. Spans 0 to 100 and 80 to 180 give x 80 and width
    // 20. Both sizes are zeroed together, so a caller may test the width alone.
    if (xMax <= x || yMax <= y) return {x, y, 0, 0};
    return {x, y, xMax - x, yMax - y};
}

// The components of one object that the GUI cares about, found in one walk by their role
// bits (each kind sets its bit, see ComponentRole.h).
struct Parts {
    RectTransform* rect = nullptr;
    Canvas* canvas = nullptr;
    CanvasGroup* group = nullptr;
    Animator* animator = nullptr;
    Image* image = nullptr;
    Text* text = nullptr;
    Button* button = nullptr;
    PointerListener* pointer = nullptr;
    ParticleEmitter* emitter = nullptr;
    RectMask* mask = nullptr;

    // The first enabled component of a kind wins. A disabled one counts as absent, so a disabled
    // mask does not clip and a disabled group does not fade.
    explicit Parts(std::span<Component* const> components) {
        namespace role = ComponentRole;
        for (Component* c : components) {
            const std::uint32_t roles = c->roles();
            if (!roles || !c->enabled()) continue;
            Take(rect, c, roles, role::kRectTransform);
            Take(canvas, c, roles, role::kCanvas);
            Take(group, c, roles, role::kCanvasGroup);
            Take(animator, c, roles, role::kAnimator);
            Take(image, c, roles, role::kImage);
            Take(text, c, roles, role::kText);
            Take(button, c, roles, role::kButton);
            Take(pointer, c, roles, role::kPointerListener);
            Take(mask, c, roles, role::kRectMask);
            // Not done through Take, because an emitter that is not drawn in the GUI must leave
            // the slot free for a later one that is.
            if (!emitter && (roles & role::kParticleEmitter)) {
                auto* e = static_cast<ParticleEmitter*>(c);
                if (e->drawInGui) emitter = e;
            }
        }
    }
    template <class T>
    static void Take(T*& slot, Component* c, std::uint32_t roles, std::uint32_t bit) {
        if (!slot && (roles & bit)) slot = static_cast<T*>(c);
    }
};

}  // namespace

bool GuiNode::IsRaycastTarget() const {
    if (!raycastable) return false;
    // A button or listener counts even beside an image whose raycastTarget is off; an emitter
    // alone does not.
    return (image && image->raycastTarget) || (text && text->raycastTarget) || button || pointer;
}

GuiLayout::GuiLayout()
    : hierarchy_(ComponentRole::kImage | ComponentRole::kText | ComponentRole::kButton |
                     ComponentRole::kPointerListener | ComponentRole::kParticleEmitter,
                 ~ComponentRole::kSpriteRenderer) {}

void GuiLayout::Collect(const World& world) {
    nodes_.clear();
    layers_ = 0;
    hierarchy_.Update(world);
    // Sized before the walk, because Visit holds references to the parent's slot and its own;
    // growing the vector midway would leave them dangling.
    contexts_.resize(hierarchy_.entries().size());
    const Context root{kLayoutRect, {}, Color::White(), true, true, false, {}, 0, 0};
    hierarchy_.ForEachShown([this, &root](std::size_t i, const FlatHierarchy::Entry& entry) {
        Visit(entry, entry.parent < 0 ? root : contexts_[static_cast<std::size_t>(entry.parent)],
              contexts_[i]);
    });
    // Mostly in order already: hierarchy order is drawing order within a canvas layer.
    const auto drawnBefore = [](const GuiNode& a, const GuiNode& b) {
        // Sibling canvases that share an order, say 5 under a root of 0, get layers 1 and 2, so
        // their nodes do not mix. No two kept nodes share a sequence, so the unstable std::sort
        // still gives one fixed result.
        if (a.layerOrder != b.layerOrder) return a.layerOrder < b.layerOrder;
        if (a.layer != b.layer) return a.layer < b.layer;
        return a.sequence < b.sequence;
    };
    if (!std::is_sorted(nodes_.begin(), nodes_.end(), drawnBefore))
        std::sort(nodes_.begin(), nodes_.end(), drawnBefore);
}

void GuiLayout::Visit(const FlatHierarchy::Entry& entry, const Context& parent, Context& here) {
    const Object& object = *entry.object;
    const Parts parts(hierarchy_.ComponentsOf(entry));
    here = parent;
    // The order is absolute, not added to the parent's. A canvas that repeats the inherited order
    // opens no layer and draws among its surroundings in hierarchy order.
    if (parts.canvas && parts.canvas->sortingOrder != parent.layerOrder) {
        here.layerOrder = parts.canvas->sortingOrder;
        here.layer = ++layers_;
    }

    const AnimatorPose pose = parts.animator ? parts.animator->pose() : AnimatorPose{};
    Rect rect;
    Resolve(object, parts.rect, pose, parent.rect, parent.space, rect, here.space);
    here.rect = rect;
    // Children inherit the product: tint alpha 0.5 and pose alpha 0.5 under an opaque parent leave
    // 0.25.
    if (parts.animator)
        here.tint = Multiply(here.tint, pose.tint.WithAlpha(pose.tint.a * pose.alpha));

    if (parts.group) {
        here.tint.a *= parts.group->alpha();
        // A group further down cannot restore what one above has switched off.
        here.interactable = here.interactable && parts.group->interactable;
        here.raycastable = here.raycastable && parts.group->blocksRaycasts;
    }

    if (parts.image || parts.text || parts.button || parts.pointer || parts.emitter) {
        GuiNode node;
        node.object = &object;
        node.rect = ToLayout(rect, here.space);
        node.scale = here.space.scale;
        node.tint = here.tint;
        node.interactable = here.interactable;
        node.raycastable = here.raycastable;
        node.clipped = here.clipped;
        node.clip = here.clip;
        node.image = parts.image;
        node.text = parts.text;
        node.button = parts.button;
        node.pointer = parts.pointer;
        node.emitter = parts.emitter;
        node.layerOrder = here.layerOrder;
        node.layer = here.layer;
        node.sequence = static_cast<std::uint32_t>(nodes_.size());
        // Wholly outside its mask: nothing of it can be seen or touched.
        if (!node.clipped || Overlap(node.rect, node.clip).width > 0) nodes_.push_back(node);
    }
    // Comes after the node is built, so the new clip reaches only the children. Once an overlap is
    // empty, every node beneath is dropped.
    if (parts.mask) {
        const Rect own = ToLayout(rect, here.space);
        here.clip = here.clipped ? Overlap(here.clip, own) : own;
        here.clipped = true;
    }
}

int GuiLayout::HitTest(Vector2 point, int below) const {
    // Clamping lets a large `below` mean the whole list; an empty list falls straight through to
    // -1.
    for (int i = std::min(below, static_cast<int>(nodes_.size())) - 1; i >= 0; --i) {
        const GuiNode& node = nodes_[static_cast<std::size_t>(i)];
        if (node.IsRaycastTarget() && node.Hits(point)) return i;
    }
    return -1;
}

void GuiLayout::Resolve(const Object& object, const RectTransform* rt, const AnimatorPose& pose,
                        const Rect& parentRect, const Space& parentSpace, Rect& rect,
                        Space& space) {
    rect = rt ? rt->RectIn(parentRect) : parentRect;
    const Vector3 localPosition = object.transform().localPosition();
    const Vector3 localScale = object.transform().localScale();
    const Vector2 offset{localPosition.x + pose.offset.x, localPosition.y + pose.offset.y};
    const Vector2 scale{localScale.x * pose.scale.x, localScale.y * pose.scale.y};
    // Only the offset moves the rectangle itself. Scale goes into the space, so children are laid
    // out against the unscaled size.
    rect.x += offset.x;
    rect.y += offset.y;
    const Vector2 pivot = rt ? rt->pivot : Vector2{0.5f, 0.5f};
    const Vector2 pivotPoint{rect.x + rect.width * pivot.x, rect.y + rect.height * pivot.y};
    // Own space: scale about the pivot, then the parent's space.
    space.scale = {parentSpace.scale.x * scale.x, parentSpace.scale.y * scale.y};
    // The shift holds the pivot still. With x 100, width 200, a centred pivot and scale 2 under an
    // unscaled parent, the pivot is at 200 and the shift is -200: edges 100 and 300 land on 0 and
    // 400, while 200 stays put.
    space.translate =
        parentSpace.Apply({pivotPoint.x * (1 - scale.x), pivotPoint.y * (1 - scale.y)});
}

Rect GuiLayout::ToLayout(const Rect& rect, const Space& space) {
    const Vector2 a = space.Apply({rect.x, rect.y});
    const Vector2 b = space.Apply({rect.xMax(), rect.yMax()});
    // A negative scale swaps the corners; taking the minimum and the absolute difference keeps the
    // size from going negative.
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

Rect GuiLayout::RectOf(const Object& target) {
    Rect rect;
    Space space;
    ResolveChain(target, rect, space);
    return ToLayout(rect, space);
}

void GuiLayout::ResolveChain(const Object& target, Rect& outRect, Space& outSpace) {
    // Resolve from the root down; GUI chains are short, so a fixed array serves.
    constexpr int kMaxDepth = 64;
    const Object* chain[kMaxDepth];
    int depth = 0;
    for (const Object* o = &target; o && depth < kMaxDepth; o = o->parent()) chain[depth++] = o;
    Rect rect = kLayoutRect;
    Space space;
    for (int i = depth - 1; i >= 0; --i) {
        const RectTransform* rt = chain[i]->GetComponent<RectTransform>();
        Rect own;
        Space next;
        // Results go to fresh variables because Resolve still reads the parent's space after
        // writing the new scale. A disabled RectTransform counts as absent.
        Resolve(*chain[i], rt && rt->enabled() ? rt : nullptr, AnimatorPose{}, rect, space, own,
                next);
        rect = own;
        space = next;
    }
    outRect = rect;
    outSpace = space;
}

}  // namespace lanesmith::engine
