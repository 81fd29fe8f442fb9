/*
 * Runs the two lanes of blocks and turns taps into hits, streaks and automatic combos. Block k of
 * a lane belongs to slot k, index 0 is hit next, and both lanes are as long as their slot lists
 * between taps. A tap goes through Touch, which scores it, then fades the front pair, and
 * FallBlock moves the rest up and adds a new pair. Lazyla has to fill the slots before OnInit, and
 * OnSetupGame fills the lanes for each run.
 */
#include "play/BlockController.h"

#include <cassert>
#include <cmath>

#include "platform/engine/Input.h"
#include "platform/engine/Object.h"
#include "platform/engine/Random.h"
#include "platform/render/SpriteRenderer.h"
#include "play/Block.h"
#include "play/BlockFactory.h"
#include "play/GameplayController.h"
#include "play/LaneKeyGate.h"
#include "play/PopupGameplay.h"
#include "play/PopupGameplay_ButtonArrow.h"
#include "sound/SoundSystem.h"

namespace lanesmith {

using engine::Input;
using engine::Key;
using engine::Object;

namespace {

// floor(part * 100 / whole) in single precision, as the HUD shows it.
int PercentOf(int part, int whole) {
    // Rounds down: 1 of 3 gives 33. The whole must not be zero, which OnInit asserts for both
    // values used as one.
    return static_cast<int>(
        std::floor(static_cast<float>(part) * 100.0f / static_cast<float>(whole)));
}

// An empty name or a missing sound player means silence, not an error.
void PlayEffect(const std::string& name) {
    if (name.empty()) return;
    if (SoundEffect* effects = SoundSystem::soundEffects())
        effects->PlaySoundEffect(name, BlockController::kEffectVolume);
}

void FillLane(Object* lane, std::vector<BlockController::BlockPosition>& slots) {
    slots.clear();
    if (!lane) return;
    // Starts at 1, so the lane's first child is not a slot: six children give five slots. The
    // order of the children is the order of the slots, front first.
    for (int k = 1; k < lane->childCount(); ++k) {
        Object* slot = lane->GetChild(k);
        auto* renderer = slot->GetComponent<engine::SpriteRenderer>();
        // Keeps a pointer to the slot's transform, so the slot objects must outlive these lists. A
        // slot without a renderer counts as fully opaque.
        slots.push_back({&slot->transform(), renderer ? renderer->color().a : 1.0f});
    }
}

}  // namespace

void BlockController::Lazyla() {
    FillLane(gameObject().FindChild("Left"), lefts);
    FillLane(gameObject().FindChild("Right"), rights);
}

GameplayState BlockController::State() const {
    return controller->GameState();
}

void BlockController::OnInit() {
    // comboMark is a divisor in Touch and UpdatePercentText, autoHitCount in the combo's
    // countdown.
    assert(comboMark > 0 && autoHitCount > 0 && "comboMark and autoHitCount must be positive");
    assert(!lefts.empty() && lefts.size() == rights.size() &&
           "both lanes need the same, non-zero number of slots");
    Block::blockLerpSpeed = blockLerpSpeed;
    Block::minPosition = minPosition;
    Block::fadeTime = fadeTime;
    Block::scaleMultiply = scaleMultiply;
    Block::sprite_sword = sprite_block_sword;
    Block::sprite_bomb = sprite_block_bomb;
    Block::sprite_poison = sprite_block_poison;
    blockLefts.clear();
    blockRights.clear();
    // Every slot holds a block, and a resolved pair fades while the lanes refill.
    blockLefts.reserve(lefts.size() + 1);
    blockRights.reserve(rights.size() + 1);
    factory->Init();
}

// With both keys down in one frame, left is played first; TouchRight checks the state again, so it
// does nothing if the first tap ended the run or began a combo.
void BlockController::Update(float /*dt*/) {
    if (State() != GameplayState::Normal) return;
    if (keyGate && !keyGate->AcceptsKeys()) return;
    if (Input::GetKeyDown(Key::A)) TouchLeft();
    if (Input::GetKeyDown(Key::D)) TouchRight();
}

// The blocks go back to the factory and the lists of pointers are emptied before new pairs are
// drawn, so no lane keeps a block from the last run. Each pair is placed at its slot directly,
// without a glide.
void BlockController::OnSetupGame() {
    factory->ClearAll();
    blockLefts.clear();
    blockRights.clear();
    totalHit = trapHit = poisonHit = 0;
    currentComboCount = maxComboCount = 0;
    userHasAnyAction = false;
    for (std::size_t k = 0; k < lefts.size(); ++k) {
        SpawnDualBlock();
        blockLefts.back()->SetTargetAbsolute(*lefts[k].transform, lefts[k].alpha);
        blockRights.back()->SetTargetAbsolute(*rights[k].transform, rights[k].alpha);
    }
    ShowPercent(0);
}

void BlockController::TouchLeft() {
    if (State() != GameplayState::Normal) return;
    controller->Hud()->BounceEle_LeftButton()->OnClick();
    // Scored before the pair is removed, since the state is read from the front block. The pair is
    // faded and replaced even if this hit ended the run.
    Touch(blockLefts[0]->State());
    // Read again: an auto-combo started by this tap has already taken the tapped pair.
    blockLefts[0]->Fade(true);
    blockRights[0]->Fade(false);
    FallBlock();
}

void BlockController::TouchRight() {
    if (State() != GameplayState::Normal) return;
    controller->Hud()->BounceEle_RightButton()->OnClick();
    Touch(blockRights[0]->State());
    // The tapped block fades out, the one opposite vanishes at once.
    blockRights[0]->Fade(true);
    blockLefts[0]->Fade(false);
    FallBlock();
}

// Scores one hit, by the player or by a combo. Totals and streaks change only in the Normal state,
// so the hits of a combo neither lengthen the streak nor start another combo.
void BlockController::Touch(BlockState state) {
    if (!userHasAnyAction) {
        userHasAnyAction = true;
        OnUserFirstAction();
    }
    const bool normal = State() == GameplayState::Normal;
    if (normal) ++totalHit;
    switch (state) {
        case BlockState::Poison:
            if (normal) {
                ++poisonHit;
                // The streak is closed and the reason set before EndGame, so whatever runs at the
                // end of the game finds both up to date.
                EndStreak();
            }
            controller->SetLoseReason(LoseReason::Poisoned);
            controller->EndGame();
            break;
        case BlockState::Trap:
            if (normal) {
                ++trapHit;
                EndStreak();
                PlayEffect(soundFxTrap);
            }
            break;
        case BlockState::Sword:
            if (normal) {
                ++currentComboCount;
                UpdatePercentText();
                // With a comboMark of 20, sword hits 20, 40 and so on in one streak start a combo.
                if (currentComboCount % comboMark == 0) StartRoutine(AutoComboRoutine());
            }
            break;
    }
    // The state is read again because the switch may have ended the run or begun a combo; such a
    // tap skips OnUserHitBlock, while OnHitBlockAll is called for each hit.
    if (State() == GameplayState::Normal) OnUserHitBlock(state);
    OnHitBlockAll(state);
}

// The best streak is saved before the count is cleared.
void BlockController::EndStreak() {
    if (currentComboCount > maxComboCount) maxComboCount = currentComboCount;
    currentComboCount = 0;
    UpdatePercentText();
}

void BlockController::UpdatePercentText() {
    const int r = currentComboCount % comboMark;
    // With a comboMark of 20, a streak of 5 shows 25, 20 shows 100 and 21 shows 5. The test for
    // zero keeps an empty streak from showing 100.
    ShowPercent(currentComboCount == 0 || r != 0 ? PercentOf(r, comboMark) : 100);
}

void BlockController::ShowPercent(int percent) {
    controller->Hud()->ShowPercentText(percent, true);
}

// Each pair gets exactly one sword and one hazard, so a lane without danger exists at every step.
// The side is drawn before the hazard; swapping the draws changes the lanes a given random
// sequence yields.
void BlockController::SpawnDualBlock() {
    Block* left = factory->GetInstance();
    Block* right = factory->GetInstance();
    const bool swordOnLeft = engine::Random::Range(0, 2) == 1;
    const BlockState hazard =
        engine::Random::Range(0, kPoisonOneIn) == 0 ? BlockState::Poison : BlockState::Trap;
    left->SetState(swordOnLeft ? BlockState::Sword : hazard);
    right->SetState(swordOnLeft ? hazard : BlockState::Sword);
    blockLefts.push_back(left);
    blockRights.push_back(right);
}

// Expects the front pair to have been faded, since its pointers are dropped here. With five slots,
// blocks 1 to 4 glide to slots 0 to 3 and a new pair appears at slot 4.
void BlockController::FallBlock() {
    for (std::size_t k = 1; k < blockLefts.size(); ++k) {
        blockLefts[k]->SetTarget(*lefts[k - 1].transform, lefts[k - 1].alpha);
        blockRights[k]->SetTarget(*rights[k - 1].transform, rights[k - 1].alpha);
    }
    blockLefts.erase(blockLefts.begin());
    blockRights.erase(blockRights.begin());
    SpawnDualBlock();
    blockLefts.back()->SetTargetAbsolute(*lefts.back().transform, lefts.back().alpha);
    blockRights.back()->SetTargetAbsolute(*rights.back().transform, rights.back().alpha);
}

void BlockController::AutoCombo() {
    StartRoutine(AutoComboRoutine());
}

// Counts as a sword hit whatever the front pair holds, so poison cannot end the run here. Both
// blocks fade out.
void BlockController::AutoHit() {
    Touch(BlockState::Sword);
    blockLefts[0]->Fade(true);
    blockRights[0]->Fade(true);
    FallBlock();
}

engine::Routine BlockController::AutoComboRoutine() {
    // The state changes before the first hit; otherwise Touch would count the combo's hits as the
    // player's.
    controller->ChangeGameState(GameplayState::AutoTap);
    PlayEffect(soundFxCombo);
    const int first = autoHitCount / 2;
    // Takes the odd hit, so it is at least 1 and can be divided by: 7 hits split into 3 and 4.
    const int second = autoHitCount - first;
    int remaining = autoHitCount;
    for (int i = 0; i < first; ++i) {
        // A run that ended meanwhile takes no more hits.
        if (State() == GameplayState::End) co_return;
        --remaining;
        AutoHit();
        ShowPercent(PercentOf(remaining, autoHitCount));
        co_await engine::Wait::Seconds(autoComboTick);
    }
    float tick = autoComboTick;
    // The second half slows down evenly. With 10 hits, a tick of 0.1 and a maximum of 0.2, the
    // step is 0.02 and the waits run from 0.12 to 0.2, while the percentage falls from 90 to 0
    // over the whole combo.
    const float step = (maxAutoComboTick - autoComboTick) / static_cast<float>(second);
    for (int i = 0; i < second; ++i) {
        if (State() == GameplayState::End) co_return;
        tick += step;
        --remaining;
        AutoHit();
        ShowPercent(PercentOf(remaining, autoHitCount));
        co_await engine::Wait::Seconds(tick);
    }
    // The run may have ended during the last wait, and asking for Normal then would try to reopen
    // it.
    if (State() == GameplayState::End) co_return;
    controller->ChangeGameState(GameplayState::Normal);
}

}  // namespace lanesmith
