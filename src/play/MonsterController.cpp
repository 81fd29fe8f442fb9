/*
 * Turns a monster level into a monster on the field: the level selects a table row and a position
 * in its group of ten, these give kind, sprite, hit points, gold and bag limit, and an instance
 * from the factory is loaded with them and spawned. Settings common to the monsters go into static
 * fields of Monster at init, so init has to come before the first spawn. The chest and boss flags
 * describe the latest spawn.
 */
#include "play/MonsterController.h"

#include <cassert>

#include "data/Datas.h"
#include "data/MonsterDataDictionary.h"
#include "platform/engine/Random.h"
#include "platform/engine/Transform.h"
#include "play/GameplayController.h"
#include "play/MobType.h"
#include "play/Monster.h"
#include "play/MonsterFactory.h"
#include "play/PlayMath.h"

namespace lanesmith {

void MonsterController::OnInit() {
    factory->Init();
    Monster::key_tap = monster_anim_key_tap;
    Monster::key_appear = monster_anim_key_appear;
    Monster::key_die = monster_anim_key_die;
    Monster::disappearTime = monster_disappear_time;
    Monster::coinController = controller->coinController;
}

void MonsterController::OnSetupGame() {
    factory->ClearAll();
    // Otherwise the first spawn of the new game would reorder a monster of the previous one.
    currentMonster = nullptr;
}

int MonsterController::GetMobType(int monsterLevel, bool chest) {
    // Level 10 gives 9 and is a boss even when a chest is asked for; level 11 gives 0.
    if ((monsterLevel - 1) % 10 == 9) return MobType::BOSS;
    return chest ? MobType::CHEST : MobType::NORMAL;
}

const engine::Sprite* MonsterController::Pick(const std::vector<const engine::Sprite*>& sprites) {
    assert(!sprites.empty() && "every kind of monster needs at least one sprite");
    return sprites[static_cast<std::size_t>(
        engine::Random::Range(0, static_cast<int>(sprites.size())))];
}

void MonsterController::SpawnMonster(int monsterLevel) {
    if (currentMonster) currentMonster->SetRenderOrder(sprite_order_front);
    const MonsterData& row =
        Datas::Get<MonsterDataDictionary>()->GetBestMonsterWithLevel(monsterLevel);
    isChest = false;
    isBoss = false;
    const int m = (monsterLevel - 1) % 10;
    double hp = 0;
    double gold = 0;
    int bags = 0;
    const engine::Sprite* sprite = nullptr;
    if (GetMobType(monsterLevel, false) == MobType::BOSS) {
        isBoss = true;
        hp = PlayMath::RoundHalfEven(row.Hp * hpMultiplyBoss);
        gold = PlayMath::RoundHalfEven(row.Gold * coinMultiplyPerBossMob);
        bags = maxCoinBagSpawnPerBossMonster;
        sprite = Pick(spr_Bosses);
    } else {
        isChest = engine::Random::Range(0, 100) < 10;
        bags = isChest ? maxCoinBagSpawnPerChestMonster : maxCoinBagSpawnPerNormalMonster;
        sprite = Pick(isChest ? spr_Chests : spr_normal_Monsters);
        // With m = 4 and 100 hit points in the row the result is 100 * 1.4 = 140.
        hp = PlayMath::RoundHalfEven(row.Hp * (m * hpMultiplyPerNormalMobLevel + 1));
        gold = row.Gold * (m * coinMultiplyPerNormalMobLevel + 1);
        if (isChest) gold *= coinMultiplyPerChestMob;
        gold = PlayMath::RoundHalfEven(gold);
    }
    Monster* monster = factory->GetInstance();
    monster->SetGold(gold);
    monster->SetMaxGoldBag(bags);
    monster->SetSprite(sprite);
    monster->SetHp(hp);
    const float scale = isBoss ? bossScale : 1.0f;
    // Set for normal monsters too, because a pooled instance may still have the boss scale.
    monster->transform().SetLocalScale({scale, scale, 1});
    monster->Spawn();
    currentMonster = monster;
    monster->SetRenderOrder(sprite_order_behind);
}

}  // namespace lanesmith
