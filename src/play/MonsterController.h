#pragma once
// Creates each monster of a run: its kind (normal, chest or boss), its look, its hit
// points and gold from the monster table scaled by the tuning multipliers.
//
// For monster level L, m = (L - 1) mod 10 is the position in its group of ten; m = 9 is
// the boss. Normal monsters and chests grow with m; a chest has the hit points of a
// normal monster of its level and `coinMultiplyPerChestMob` times its gold.
#include <string>
#include <vector>

#include "play/BaseController.h"

namespace lanesmith {

namespace engine {
struct Sprite;
}

class Monster;
class MonsterFactory;

class MonsterController : public BaseController {
public:
    MonsterFactory* factory = nullptr;  // authored

    // Tuning.
    std::string monster_anim_key_tap = "tap";
    std::string monster_anim_key_appear = "appear";
    std::string monster_anim_key_die = "die";
    float monster_disappear_time = 0.5f;
    int sprite_order_front = 11;
    int sprite_order_behind = 10;
    double hpMultiplyPerNormalMobLevel = 0.1;
    double hpMultiplyBoss = 8;
    // Kept with the tuning but applied by no rule: chests get normal hit points.
    double hpMultiplyChestMob = 1;
    double coinMultiplyPerNormalMobLevel = 0.1;
    double coinMultiplyPerChestMob = 5;
    double coinMultiplyPerBossMob = 10;
    int maxCoinBagSpawnPerNormalMonster = 3;
    int maxCoinBagSpawnPerChestMonster = 10;
    int maxCoinBagSpawnPerBossMonster = 15;
    std::vector<const engine::Sprite*> spr_normal_Monsters;
    std::vector<const engine::Sprite*> spr_Chests;
    std::vector<const engine::Sprite*> spr_Bosses;
    // A boss's art is larger than the others'; drawn at this scale it stays clear of the
    // hit-point bar above and the countdown below.
    float bossScale = 1;

    // Creates and shows the monster of `monsterLevel` and makes it the current one.
    void SpawnMonster(int monsterLevel);
    // BOSS for the tenth level of a group, else CHEST when `isChest`, else NORMAL.
    static int GetMobType(int monsterLevel, bool isChest);

    Monster* CurrentMonster() const { return currentMonster; }
    bool IsCurrentMonsterAChest() const { return isChest; }
    bool IsCurrentMonsterABoss() const { return isBoss; }

protected:
    void OnInit() override;
    void OnSetupGame() override;

private:
    static const engine::Sprite* Pick(const std::vector<const engine::Sprite*>& sprites);

    Monster* currentMonster = nullptr;
    bool isChest = false;
    bool isBoss = false;
};

}  // namespace lanesmith
