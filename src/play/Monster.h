#pragma once
// The monster on the play field: a pooled world sprite with hit points and a gold drop.
// A killed monster stays drawn, playing its death, for `disappearTime` seconds while the
// next one comes up behind it.
#include <string>

#include "frame/FactoryInstance.h"
#include "platform/engine/Routine.h"

namespace lanesmith {

namespace engine {
class Animator;
class SpriteRenderer;
struct Sprite;
}  // namespace engine

class CoinController;

class Monster : public FactoryInstance {
public:
    // Shared by every monster; set by MonsterController::OnInit.
    static inline std::string key_tap = "tap";
    static inline std::string key_appear = "appear";
    static inline std::string key_die = "die";
    static inline CoinController* coinController = nullptr;
    static inline float disappearTime = 0.5f;

    engine::Animator* animator = nullptr;  // authored on the template
    engine::SpriteRenderer* sr = nullptr;  // authored on the template

    double CurrentHp() const { return current_hp; }
    double MaxHp() const { return max_hp; }
    double Gold() const { return gold; }
    int MaxGoldBag() const { return max_gold_bag; }
    bool IsDead() const { return max_hp <= 0 || current_hp <= 0; }

    // Sets both the current and the maximum hit points.
    void SetHp(double hp) { current_hp = max_hp = hp; }
    void SetGold(double value) { gold = value; }
    void SetMaxGoldBag(int value) { max_gold_bag = value; }
    void SetSprite(const engine::Sprite* sprite);
    void SetRenderOrder(int order);

    // Takes `damage`; on death plays the death, drops the gold and disappears.
    void Attack(double damage);
    // Shows the monster at its spawn point and plays its appearance.
    void Spawn();

private:
    engine::Routine Disappear();

    double current_hp = 0;
    double max_hp = 0;
    double gold = 0;
    int max_gold_bag = 1;
};

}  // namespace lanesmith
