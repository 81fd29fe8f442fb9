/*
 * Each frame Update pulls a pooled sprite towards a stored slot, and a routine fades the sprite
 * out once its pair is resolved. SetTarget only records the goal and SetTargetAbsolute applies it
 * at once. Init has to come first, because the other methods use the transform and renderer it
 * caches.
 */
#include "play/Block.h"

#include "frame/RoutineUtils.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/render/SpriteRenderer.h"
#include "play/PlayMath.h"

namespace lanesmith {

using engine::Color;
using engine::Vector3;

void Block::SetState(BlockState value) {
    state = value;
    switch (value) {
        case BlockState::Sword:
            sr->SetSprite(sprite_sword);
            break;
        case BlockState::Trap:
            sr->SetSprite(sprite_bomb);
            break;
        case BlockState::Poison:
            sr->SetSprite(sprite_poison);
            break;
    }
}

void Block::SetTarget(const engine::Transform& slot, float alpha) {
    targetPosition = slot.position();
    targetScale = slot.localScale();
    targetAlpha = alpha;
    hasTarget = true;
}

void Block::SetTargetAbsolute(const engine::Transform& slot, float alpha) {
    hasTarget = false;
    // The goal is stored although no glide follows, because FadeRoutine later grows the block from
    // targetScale.
    targetPosition = slot.position();
    targetScale = slot.localScale();
    targetAlpha = alpha;
    tf->SetPosition(targetPosition);
    tf->SetLocalScale(targetScale);
    sr->SetColor(Color::White().WithAlpha(alpha));
}

void Block::Fade(bool useAnimation) {
    if (useAnimation)
        StartRoutine(FadeRoutine());
    else
        gameObject().SetActive(false);
}

void Block::Init() {
    tf = &transform();
    sr = gameObject().GetComponent<engine::SpriteRenderer>();
    baseSortingOrder = sr->sortingOrder();
}

void Block::ResetInstance() {
    gameObject().SetActive(true);
    sr->SetColor(Color::White());
    sr->SetSortingOrder(baseSortingOrder);
}

void Block::Update(float /*dt*/) {
    if (!hasTarget) return;
    // A fixed fraction never quite arrives: at 0.25 a gap of 100 becomes 75, then 56.25, and so
    // on. The distance test below therefore ends the glide by snapping position, scale and alpha
    // together.
    const Vector3 position = Vector3::Lerp(tf->position(), targetPosition, blockLerpSpeed);
    tf->SetPosition(position);
    tf->SetLocalScale(Vector3::Lerp(tf->localScale(), targetScale, blockLerpSpeed));
    sr->SetAlpha(engine::Lerp(sr->color().a, targetAlpha, blockLerpSpeed));
    if (PlayMath::Distance(position, targetPosition) < minPosition) {
        tf->SetPosition(targetPosition);
        tf->SetLocalScale(targetScale);
        sr->SetAlpha(targetAlpha);
        hasTarget = false;
    }
}

engine::Routine Block::FadeRoutine() {
    // A block tapped in mid-glide jumps to its slot first. Clearing hasTarget also stops Update
    // from writing scale and alpha against the fade.
    if (hasTarget) {
        tf->SetPosition(targetPosition);
        tf->SetLocalScale(targetScale);
        hasTarget = false;
    }
    sr->SetSortingOrder(sr->sortingOrder() + 1);
    targetScale = targetScale * scaleMultiply;
    Color color = Color::White();
    const float speed = 1.0f / fadeTime;
    while (color.a > 0) {
        const float step = speed * engine::Time::deltaTime();
        color.a -= step;
        sr->SetColor(color);
        // Scale and alpha share one step, so a shorter fadeTime also speeds up the growth.
        tf->SetLocalScale(PlayMath::MoveTowards(tf->localScale(), targetScale, step));
        co_await RoutineUtils::Yielder::waitForEndOfFrame;
    }
    color.a = 0;
    sr->SetColor(color);
    gameObject().SetActive(false);
    sr->SetSortingOrder(sr->sortingOrder() - 1);
}

}  // namespace lanesmith
