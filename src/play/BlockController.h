#pragma once
// The two lanes of blocks. Index 0 of a lane is the bottom (tap) slot, the last index the
// top (entry) slot; the blocks at the same list index form a pair with exactly one sword.
//
// A tap resolves the bottom pair by the side tapped and raises, in order:
//   OnUserFirstAction      the first resolved block of the run
//   OnUserHitBlock(state)  only when the run is still Normal after the block was resolved
//   OnHitBlockAll(state)   every resolved block, auto-combo hits included
// Every `comboMark` swords in a row start an auto-combo that hits `autoHitCount` times by
// itself, at intervals growing from `autoComboTick` to `maxAutoComboTick`.
#include <string>
#include <vector>

#include "frame/OnAction.h"
#include "platform/engine/Routine.h"
#include "play/BaseController.h"
#include "play/BlockState.h"

namespace lanesmith {

namespace engine {
class Transform;
struct Sprite;
}  // namespace engine

class Block;
class BlockFactory;
class LaneKeyGate;

class BlockController : public BaseController {
public:
    // A new pair puts its sword on either lane alike; one hazard in kPoisonOneIn is poison,
    // the others traps.
    static constexpr int kPoisonOneIn = 7;
    // The volume of the combo and trap effects.
    static constexpr float kEffectVolume = 0.6f;

    struct BlockPosition {
        engine::Transform* transform = nullptr;
        float alpha = 1;
    };

    OnAction<BlockState> OnUserHitBlock;
    OnAction<BlockState> OnHitBlockAll;
    OnAction<> OnUserFirstAction;

    BlockFactory* factory = nullptr;  // authored
    // Authored: decides whether keys A and D may tap the lanes now; unset: always.
    const LaneKeyGate* keyGate = nullptr;
    std::vector<BlockPosition> lefts;
    std::vector<BlockPosition> rights;

    // Tuning. The first four and the sprites are shared by every block: OnInit hands them
    // to Block's statics, so a change after the field is prepared does not reach the blocks.
    float blockLerpSpeed = 0.25f;
    float minPosition = 0.5f;
    float fadeTime = 0.2f;
    float scaleMultiply = 1.3f;
    const engine::Sprite* sprite_block_sword = nullptr;
    const engine::Sprite* sprite_block_bomb = nullptr;
    const engine::Sprite* sprite_block_poison = nullptr;
    int comboMark = 10;
    float autoComboTick = 0.1f;
    float maxAutoComboTick = 0.3f;
    int autoHitCount = 5;
    std::string soundFxCombo;  // played as an auto-combo starts; empty: none
    std::string soundFxTrap;   // played on a trap touched by the player; empty: none

    // Authoring: fills `lefts` and `rights` from the children "Left" and "Right" of this
    // object; a lane's children after the first are its slots, bottom first, each taking
    // its SpriteRenderer's alpha.
    void Lazyla();

    void TouchLeft();
    void TouchRight();
    void AutoCombo();

    int MaxComboCount() const { return maxComboCount; }
    int CurrentComboCount() const { return currentComboCount; }
    int TotalHit() const { return totalHit; }
    int TrapHit() const { return trapHit; }
    int PoisonHit() const { return poisonHit; }
    bool UserHasAnyAction() const { return userHasAnyAction; }
    const std::vector<Block*>& BlockLefts() const { return blockLefts; }
    const std::vector<Block*>& BlockRights() const { return blockRights; }

protected:
    void OnInit() override;
    void OnSetupGame() override;
    void OnEndGame() override {}
    void Update(float dt) override;

private:
    void Touch(BlockState state);
    void EndStreak();
    void UpdatePercentText();
    void ShowPercent(int percent);
    void SpawnDualBlock();
    void FallBlock();
    void AutoHit();
    engine::Routine AutoComboRoutine();
    GameplayState State() const;

    int currentComboCount = 0;
    int maxComboCount = 0;
    bool userHasAnyAction = false;
    int totalHit = 0;
    int trapHit = 0;
    int poisonHit = 0;
    std::vector<Block*> blockLefts;
    std::vector<Block*> blockRights;
};

}  // namespace lanesmith
