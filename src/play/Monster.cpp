/*
 * Handles a monster's hits, death and return to the pool, with Spawn showing it and Attack
 * deciding whether it lives.
 */
#include "play/Monster.h"

#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/render/Animator.h"
#include "platform/render/SpriteRenderer.h"
#include "play/CoinController.h"

namespace lanesmith {

void Monster::SetSprite(const engine::Sprite* sprite) {
    sr->SetSprite(sprite);
}

void Monster::SetRenderOrder(int order) {
    sr->SetSortingOrder(order);
}

void Monster::Attack(double damage) {
    current_hp -= damage;
    // Matches IsDead, which CombatController reads right after the hit: exactly 0 hit points is a
    // death.
    if (max_hp > 0 && current_hp > 0) {
        animator->Play(key_tap);
        return;
    }
    animator->Play(key_die);
    coinController->SpawnCoin(gold, max_gold_bag);
    StartRoutine(Disappear());
}

void Monster::Spawn() {
    gameObject().SetActive(true);
    transform().SetLocalPosition({0, 0, 0});
    animator->Play(key_appear, 0);
}

engine::Routine Monster::Disappear() {
    // The delay leaves the death animation on screen before the object is hidden.
    co_await engine::Wait::Seconds(disappearTime);
    gameObject().SetActive(false);
}

}  // namespace lanesmith
