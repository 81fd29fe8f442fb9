/*
 * Fits the portrait layout into an output and converts output pixels back to layout units.
 */
#include "platform/render/Letterbox.h"

#include <algorithm>

namespace lanesmith::engine {

Letterbox Letterbox::Fit(int width, int height) {
    Letterbox box;
    box.outputWidth = std::max(width, 0);
    box.outputHeight = std::max(height, 0);
    // The tighter axis decides: 1920 x 1080 gives min(2.667, 0.84375) = 0.84375, a 607.5 pixel
    // wide layout and side bars of 656.25 each.
    box.scale = std::min(static_cast<float>(box.outputWidth) / kLayoutWidth,
                         static_cast<float>(box.outputHeight) / kLayoutHeight);
    box.offsetX = (static_cast<float>(box.outputWidth) - kLayoutWidth * box.scale) * 0.5f;
    box.offsetY = (static_cast<float>(box.outputHeight) - kLayoutHeight * box.scale) * 0.5f;
    return box;
}

Rect Letterbox::viewport() const {
    return {offsetX, offsetY, kLayoutWidth * scale, kLayoutHeight * scale};
}

Vector2 Letterbox::OutputToLayout(Vector2 output) const {
    // A degenerate output has scale 0, which must not reach the division below.
    if (scale <= 0) return {};
    return {(output.x - offsetX) / scale, (output.y - offsetY) / scale};
}

}  // namespace lanesmith::engine
