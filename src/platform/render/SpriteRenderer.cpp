/*
 * Stores the one supported material parameter, clamped to 0..1 on writing, and ignores other
 * names.
 */
#include "platform/render/SpriteRenderer.h"

namespace lanesmith::engine {

void SpriteRenderer::SetFloat(std::string_view name, float value) {
    if (name == kFillAlpha) fillAlpha_ = Clamp01(value);
}

float SpriteRenderer::GetFloat(std::string_view name) const {
    return name == kFillAlpha ? fillAlpha_ : 0.0f;
}

}  // namespace lanesmith::engine
