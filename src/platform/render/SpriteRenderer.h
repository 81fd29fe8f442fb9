#pragma once
// Draws a sprite of the art set in the world, centred on its object's position, at the
// sprite's natural size times the object's scale (or at `size` when one is given). World
// sprites are drawn before the GUI, in ascending sorting order; equal orders keep the
// order of the hierarchy. Only Transforms place a sprite: one under a GUI object is not
// moved by RectTransforms.
//
// The material parameter "_FillAlpha" (0..1) draws the same sprite a second time as a white
// silhouette added on top at that alpha: a glow that grows as the value rises.
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/engine/ComponentRole.h"
#include "platform/engine/Math.h"

namespace lanesmith::engine {

struct Sprite;

class SpriteRenderer : public Component {
public:
    SpriteRenderer() { AddRoles(ComponentRole::kSpriteRenderer); }
    static constexpr std::string_view kFillAlpha = "_FillAlpha";

    const Sprite* sprite() const { return sprite_; }
    void SetSprite(const Sprite* sprite) { sprite_ = sprite; }
    Color color() const { return color_; }
    void SetColor(Color color) { color_ = color; }
    void SetAlpha(float alpha) { color_.a = alpha; }
    int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }
    // Drawn size in world units before scaling; (0, 0) means the sprite's natural size.
    Vector2 size() const { return size_; }
    void SetSize(Vector2 size) { size_ = size; }

    // The renderer's material parameters; "_FillAlpha" is the only one (others are ignored
    // and read as 0).
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    float fillAlpha() const { return fillAlpha_; }

private:
    const Sprite* sprite_ = nullptr;
    Color color_ = Color::White();
    int sortingOrder_ = 0;
    Vector2 size_{};
    float fillAlpha_ = 0;
};

}  // namespace lanesmith::engine
