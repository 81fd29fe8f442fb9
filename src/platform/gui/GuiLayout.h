#pragma once
// The GUI of one instant: every visible image, label, button and touch listener with its
// rectangle on the layout, in drawing order (Canvas layers by sorting order, then
// hierarchy order). The renderer draws it front to back of the list; the pointer hits it
// back to front. RectTransform, localPosition, localScale and animator poses are all
// resolved here, so both agree on where everything is. Storage is kept between frames, and
// the walk goes over a flattened hierarchy of just the objects the GUI draws or hits.
#include <cstdint>
#include <vector>

#include "platform/engine/FlatHierarchy.h"
#include "platform/engine/Math.h"
#include "platform/render/Rect.h"

namespace lanesmith::engine {

class Animator;
struct AnimatorPose;
class Button;
class Image;
class RectTransform;
class Object;
class ParticleEmitter;
class PointerListener;
class Text;
class World;

struct GuiNode {
    const Object* object = nullptr;
    Rect rect;                 // on the layout, every scale and offset applied
    Vector2 scale{1, 1};       // accumulated scale (labels are drawn scaled by it)
    Color tint;                // animator tints; alpha includes groups and animators
    bool interactable = true;  // every CanvasGroup above allows interaction
    bool raycastable = true;   // every CanvasGroup above blocks raycasts
    bool clipped = false;      // a RectMask above limits it to `clip`
    Rect clip;                 // on the layout; drawing and hits stay inside it
    Image* image = nullptr;
    Text* text = nullptr;
    Button* button = nullptr;
    PointerListener* pointer = nullptr;
    const ParticleEmitter* emitter = nullptr;  // one drawn by the GUI
    int layerOrder = 0;
    std::uint32_t layer = 0;
    std::uint32_t sequence = 0;

    // Whether a pointer at this node's rectangle stops here.
    bool IsRaycastTarget() const;
    // Whether `point` hits this node: inside its rectangle and its clip.
    bool Hits(Vector2 point) const {
        return rect.Contains(point) && (!clipped || clip.Contains(point));
    }
};

class GuiLayout {
public:
    // Maps an object's own coordinates to the layout: a scale per axis, then a shift.
    struct Space {
        Vector2 scale{1, 1};
        Vector2 translate{};
        Vector2 Apply(Vector2 p) const {
            return {p.x * scale.x + translate.x, p.y * scale.y + translate.y};
        }
        Vector2 Invert(Vector2 p) const {
            return {scale.x != 0 ? (p.x - translate.x) / scale.x : 0,
                    scale.y != 0 ? (p.y - translate.y) / scale.y : 0};
        }
    };

    GuiLayout();
    void Collect(const World& world);
    const std::vector<GuiNode>& nodes() const { return nodes_; }
    const FlatHierarchy& hierarchy() const { return hierarchy_; }

    // Index of the topmost raycast target under `point` below index `below` (exclusive;
    // pass nodes().size() for all), or -1.
    int HitTest(Vector2 point, int below) const;

    // The layout rectangle of a single object, resolved through its parents (no poses).
    static Rect RectOf(const Object& object);
    // The same in pieces: the object's rectangle in its own coordinates and its space.
    static void ResolveChain(const Object& object, Rect& rect, Space& space);

private:
    struct Context {
        Rect rect;  // the parent's rectangle in the parent's own space
        Space space;
        Color tint;
        bool interactable;
        bool raycastable;
        bool clipped;
        Rect clip;
        int layerOrder;
        std::uint32_t layer;
    };
    // One step down the hierarchy: `object`'s rectangle (in its parent's space, moved by
    // its offsets) and its own space, from its parent's rectangle and space.
    static void Resolve(const Object& object, const RectTransform* rt, const AnimatorPose& pose,
                        const Rect& parentRect, const Space& parentSpace, Rect& rect, Space& space);
    static Rect ToLayout(const Rect& rect, const Space& space);
    void Visit(const FlatHierarchy::Entry& entry, const Context& parent, Context& here);

    FlatHierarchy hierarchy_;
    std::vector<Context> contexts_;  // per entry of the hierarchy, this frame
    std::vector<GuiNode> nodes_;
    std::uint32_t layers_ = 0;
};

}  // namespace lanesmith::engine
