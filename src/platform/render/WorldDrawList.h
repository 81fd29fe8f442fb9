#pragma once
// The world's sprites and particles of one frame, in drawing order: ascending sorting
// order, equal orders in hierarchy order. Positions are resolved through the parent chain
// with every animator's pose applied and mapped through the camera into layout units, so
// a backend only has to rasterise and copy. The list keeps its storage between frames.
#include <cstdint>
#include <vector>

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
    void Collect(const World& world, const CameraView& view);
    const std::vector<SpriteDraw>& draws() const { return draws_; }

private:
    struct Inherited {
        Vector2 position;
        Vector2 scale;
        Color tint;
    };
    void Visit(const Object& object, const Inherited& parent, const CameraView& view);

    std::vector<SpriteDraw> draws_;
};

}  // namespace lanesmith::engine
