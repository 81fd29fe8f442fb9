/*
 * Splits a monster's gold into bags, throws them from one point and keeps the sum of those
 * collected. SpawnCoin only launches bags; the total grows when a bag finishes its life and calls
 * AddCoin. OnInit passes the tuning to the bags and texts once, so later changes to those fields
 * do not reach them.
 */
#include "play/CoinController.h"

#include <cassert>
#include <cmath>

#include "platform/engine/Random.h"
#include "platform/engine/Transform.h"
#include "play/Coin.h"
#include "play/CoinFactory.h"
#include "play/CoinText.h"
#include "play/CoinTextFactory.h"
#include "play/GameplayController.h"
#include "play/PlayMath.h"
#include "play/PopupGameplay.h"
#include "sound/SoundSystem.h"

namespace lanesmith {

void CoinController::OnInit() {
    coinFactory->Init();
    coinTextFactory->Init();
    Coin::textFactory = coinTextFactory;
    Coin::lifeTime = coinLifeTime;
    Coin::flyTime = coinFlyTime;
    Coin::gravityMultiply = coinGravityMultiply;
    CoinText::lifeTime = coinTextLifeTime;
    CoinText::flySpeed = coinTextFlySpeed;
}

void CoinController::OnSetupGame() {
    coinFactory->ClearAll();
    coinTextFactory->ClearAll();
    userCoin = 0;
    controller->Hud()->ShowGold(0, false);
}

CoinController::Split CoinController::SplitDrop(double value, int spawnNumb) {
    assert(spawnNumb > 0 && "a drop needs at least one bag");
    const double total = PlayMath::RoundHalfEven(value);
    const double each = total / spawnNumb;
    // Too little gold for one piece per bag becomes single pieces: 3 gold in 5 bags gives 3 bags
    // of 1, and 0 gives no bags.
    if (std::floor(each) < 1) return {static_cast<int>(total), 1};
    // Rounding each bag can shift the sum a little: 10 gold in 4 bags is 2.5 each, rounded to 2,
    // so 8 is paid out.
    return {spawnNumb, PlayMath::RoundHalfEven(each)};
}

void CoinController::SpawnCoin(double value, int spawnNumb) {
    const Split split = SplitDrop(value, spawnNumb);
    if (split.count <= 0) return;
    StartRoutine(Drop(split.count, split.each));
}

void CoinController::AddCoin(double value) {
    userCoin += value;
    if (!soundFxCoin.empty())
        if (SoundEffect* effects = SoundSystem::soundEffects())
            effects->PlaySoundEffect(soundFxCoin, 0.45f);
    controller->Hud()->ShowGold(userCoin, true);
}

engine::Routine CoinController::Drop(int count, double each) {
    for (int i = 0; i < count; ++i) {
        Coin* bag = coinFactory->GetInstance();
        float x = engine::Random::Range(-1.0f, 1.0f);
        float y = engine::Random::Range(0.45f, 0.8f);
        // Bags thrown sideways fly higher.
        y = std::fabs(x) > 0.5f ? y * spawnForce * 1.3f : y * spawnForce;
        x *= spawnForce;
        y = std::fabs(y);
        bag->SetDirection({x, y, 0});
        bag->SetValue(each);
        bag->Spawn(spawnPoint->position());
        if (i + 1 < count) co_await engine::Wait::Seconds(spawnDelay);
    }
}

}  // namespace lanesmith
