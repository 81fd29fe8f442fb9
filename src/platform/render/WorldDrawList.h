#pragma once
// The world's sprites and particles of one frame, in drawing order: ascending sorting
// order, equal orders in hierarchy order. Positions are resolved through the parent chain
// with every animator's pose applied and mapped through the camera into layout units, so
// a backend only has to rasterise and copy. The list keeps its storage between frames, and
// walks a flattened hierarchy of just the objects that hold sprites and particles.
#include <cstdint>
#include <vector>

#include "platform/engine/FlatHierarchy.h"
#include "platform/engine/Math.h"
#include "platform/render/Rect.h"

namespace lanesmith::engine {

class Object;
class World;
struct CameraView;
struct Sprite;

struct SpriteDraw {
    const Sprite* sprite = nullptr;  // null: a plain rectangle of `color`
    Rect rect;                       // layout units
    Color color;                     // alpha included
    float fillAlpha = 0;             // the white glow added on top
    int order = 0;
    std::uint32_t sequence = 0;  // hierarchy order, for stable sorting
};

class WorldDrawList {
public:
    WorldDrawList();
    void Collect(const World& world, const CameraView& view);
    const std::vector<SpriteDraw>& draws() const { return draws_; }
    const FlatHierarchy& hierarchy() const { return hierarchy_; }

private:
    struct Inherited {
        Vector2 position;
        Vector2 scale;
        Color tint;
    };
    void Visit(const FlatHierarchy::Entry& entry, const Inherited& parent, Inherited& here,
               const CameraView& view);

    FlatHierarchy hierarchy_;
    std::vector<Inherited> inherited_;  // per entry of the hierarchy, this frame
    std::vector<SpriteDraw> draws_;
};

}  // namespace lanesmith::engine
