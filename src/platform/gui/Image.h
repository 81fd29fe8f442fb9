#pragma once
// A GUI image: a sprite (or a plain rectangle when none) stretched over its rectangle and
// tinted by a colour, optionally filled only partly (fillAmount 0..1, from the left edge).
// With preserveAspect the sprite keeps its proportions, centred in the rectangle.
// A raycast target takes the pointer: it stops touches from reaching what lies beneath.
// Like a SpriteRenderer, the image has the material parameter "_FillAlpha" (0..1): the same
// sprite drawn again on top as a white silhouette at that alpha, a glow that grows with it.
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/render/SpriteRenderer.h"

namespace lanesmith::engine {

struct Sprite;

class Image : public Component {
public:
    const Sprite* sprite() const { return sprite_; }
    void SetSprite(const Sprite* sprite) { sprite_ = sprite; }
    Color color() const { return color_; }
    void SetColor(Color color) { color_ = color; }
    void SetAlpha(float alpha) { color_.a = alpha; }
    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount) { fillAmount_ = Clamp01(amount); }
    // "_FillAlpha" is the only parameter; others are ignored and read as 0.
    void SetFloat(std::string_view name, float value) {
        if (name == SpriteRenderer::kFillAlpha) fillAlpha_ = Clamp01(value);
    }
    float GetFloat(std::string_view name) const {
        return name == SpriteRenderer::kFillAlpha ? fillAlpha_ : 0;
    }
    float fillAlpha() const { return fillAlpha_; }

    bool raycastTarget = true;
    bool preserveAspect = false;

private:
    const Sprite* sprite_ = nullptr;
    Color color_ = Color::White();
    float fillAmount_ = 1;
    float fillAlpha_ = 0;
};

}  // namespace lanesmith::engine
