#pragma once
// One block of a lane: a pooled world sprite that glides from slot to slot and fades out
// once resolved. The glide applies a fixed fraction per frame (not scaled by frame time),
// as authored; the fade runs on frame time.
#include "frame/FactoryInstance.h"
#include "platform/engine/Math.h"
#include "platform/engine/Routine.h"
#include "play/BlockState.h"

namespace lanesmith {

namespace engine {
class SpriteRenderer;
class Transform;
struct Sprite;
}  // namespace engine

class Block : public FactoryInstance {
public:
    // Shared by every block; BlockController::OnInit sets them from its tuning.
    static inline float blockLerpSpeed = 0.25f;
    static inline float minPosition = 0.5f;
    static inline float fadeTime = 0.2f;
    static inline float scaleMultiply = 1.3f;
    static inline const engine::Sprite* sprite_sword = nullptr;
    static inline const engine::Sprite* sprite_bomb = nullptr;
    static inline const engine::Sprite* sprite_poison = nullptr;

    BlockState State() const { return state; }
    // Also shows the matching sprite.
    void SetState(BlockState value);

    // Glides to the slot's world position, local scale and `alpha`.
    void SetTarget(const engine::Transform& slot, float alpha);
    // Jumps to the slot at once, white with `alpha`.
    void SetTargetAbsolute(const engine::Transform& slot, float alpha);
    // Starts the fade-out (true) or returns the block to the pool at once (false).
    void Fade(bool useAnimation);

    bool HasTarget() const { return hasTarget; }
    engine::SpriteRenderer* Renderer() const { return sr; }

    void Init() override;
    // Shows the block and restores an opaque white tint and its authored sorting order
    // (a block returned to the pool in the middle of its fade was still raised by one).
    void ResetInstance() override;

protected:
    void Update(float dt) override;

private:
    engine::Routine FadeRoutine();

    bool hasTarget = false;
    engine::Vector3 targetPosition{};
    engine::Vector3 targetScale = engine::Vector3::One();
    float targetAlpha = 1;
    engine::Transform* tf = nullptr;
    engine::SpriteRenderer* sr = nullptr;
    BlockState state = BlockState::Sword;
    int baseSortingOrder = 0;
};

}  // namespace lanesmith
