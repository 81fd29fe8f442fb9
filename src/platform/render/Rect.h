#pragma once
// An axis-aligned rectangle: x, y is the top-left corner, y grows downwards.
#include <algorithm>

#include "platform/engine/Math.h"

namespace lanesmith::engine {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Edges are inclusive on the top-left and exclusive on the bottom-right, so two
    // rectangles that share an edge never both contain a point on it.
    bool Contains(Vector2 p) const {
        return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace lanesmith::engine
