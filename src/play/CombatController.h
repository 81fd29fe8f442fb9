#pragma once
// Damage, monster levels, kills and maps. Every resolved sword (taps and auto-combo hits
// alike) deals the weapon's damage to the monster on screen; a kill brings the monster one
// level higher. Monster level L belongs to map level (L - 1) div 10 + 1 and is wave
// (L - 1) mod 10 + 1 of it. The backdrop slides in a new image on the first monster of a
// run and on levels 21, 41, 61 ...
#include <cstddef>
#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Routine.h"
#include "play/BaseController.h"
#include "play/BlockState.h"

namespace lanesmith {

namespace engine {
class SpriteRenderer;
class Transform;
}  // namespace engine

class CombatText;
class CombatTextFactory;
class Monster;

class CombatController : public BaseController {
public:
    CombatTextFactory* factory = nullptr;                // authored
    engine::SpriteRenderer* currentMapField = nullptr;   // authored: the incoming backdrop
    engine::SpriteRenderer* previousMapField = nullptr;  // authored: the outgoing backdrop
    engine::SpriteRenderer* sr_weapon = nullptr;         // authored
    engine::Transform* combatTextSpawnpoint = nullptr;   // authored, beside the texts

    // Tuning.
    float swapMapTime = 0.6f;
    float swapMapMoveDistance = 720;
    float combatTextFlySpeed = 160;
    float combatTextLifetime = 0.6f;
    float combatTextScaleSpeed = 0;
    // Numbers that follow each other quickly (an auto-combo, fast taps) must not cover one
    // another: a new number pushes those still rising up to `combatTextStackGap` apart (one
    // pushed past the highest point a number reaches goes early), and those that come within
    // `combatTextStackTime` seconds of the one before start at these x offsets in turn.
    float combatTextStackGap = 44;
    float combatTextStackTime = 0.35f;
    std::vector<float> combatTextStackOffsets{0};
    engine::Color combatTextColor = engine::Color::White();
    engine::Color combatTextAutoComboColor = engine::Color::White();  // hits of an auto-combo
    std::vector<std::string> soundFxAtks;
    std::string soundFxKill;  // played on every kill; empty: none

    // Subscribed to the block controller's OnHitBlockAll.
    void OnBlockHit(BlockState state);

    double Damage() const { return damage; }
    double TotalDamage() const { return totalDamage; }
    int MonsterLevel() const { return monsterLevel; }
    int MonsterKill() const { return monsterKill; }
    int BossKill() const { return bossKill; }
    int ChestKill() const { return chestKill; }
    int CurrentMapLevel() const { return currentMapLevel; }
    Monster* CurrentMonster() const { return currentMonster; }
    bool IsSwappingMap() const { return static_cast<bool>(swapRoutine); }

protected:
    void OnInit() override;
    void OnSetupGame() override;
    void OnStartGame() override;
    void OnEndGame() override {}

private:
    void LoadMonster(bool firstLoad);
    void UpdateHp();
    engine::Routine SwapMap();
    void ShowDamageText();
    void MakeRoomAbove(const CombatText& newest, float spawnY);

    double damage = 0;
    double totalDamage = 0;
    int monsterLevel = 1;
    int monsterKill = 0;
    int bossKill = 0;
    int chestKill = 0;
    Monster* currentMonster = nullptr;
    int currentMapLevel = 1;
    engine::RoutineHandle swapRoutine;
    double lastCombatTextTime = -1e9;
    std::size_t combatTextStack = 0;         // numbers in the current stack so far
    std::vector<CombatText*> risingNumbers;  // scratch, kept to allocate nothing per hit
};

}  // namespace lanesmith
