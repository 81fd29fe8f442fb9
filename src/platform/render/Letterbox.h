#pragma once
// Fitting the 720 x 1280 portrait layout into an output of any size: the layout is scaled
// uniformly to the largest size that fits and centred; the rest of the output is bars.
// Output coordinates are pixels of the drawable (on HiDPI screens they differ from the
// window's own coordinates by the ratio `pixelsPerWindowUnit`).
#include "platform/engine/Math.h"
#include "platform/render/Rect.h"

namespace lanesmith::engine {

struct Letterbox {
    static constexpr float kLayoutWidth = 720;
    static constexpr float kLayoutHeight = 1280;

    float scale = 1;                 // output pixels per layout unit
    float offsetX = 0, offsetY = 0;  // top-left of the layout in output pixels
    int outputWidth = 720, outputHeight = 1280;

    // The fit for an output of `width` x `height` pixels (a degenerate output gives scale 0).
    static Letterbox Fit(int width, int height);

    // The layout area in output pixels.
    Rect viewport() const;
    // Defined here: drawing maps every copy's rectangle.
    Vector2 LayoutToOutput(Vector2 layout) const {
        return {offsetX + layout.x * scale, offsetY + layout.y * scale};
    }
    Vector2 OutputToLayout(Vector2 output) const;
    Rect LayoutToOutput(const Rect& layout) const {
        return {offsetX + layout.x * scale, offsetY + layout.y * scale, layout.width * scale,
                layout.height * scale};
    }
};

}  // namespace lanesmith::engine
