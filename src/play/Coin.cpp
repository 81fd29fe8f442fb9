/*
 * A bag is moved by hand each frame, rests, then gives way to a floating text and credits its
 * value to the run. Direction and value have to be set before Spawn, which starts that sequence.
 */
#include "play/Coin.h"

#include "frame/RoutineUtils.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "play/CoinController.h"
#include "play/CoinText.h"
#include "play/CoinTextFactory.h"
#include "play/GameplayController.h"

namespace lanesmith {

void Coin::Spawn(engine::Vector3 position) {
    gameObject().SetActive(true);
    transform().SetPosition(position);
    StartRoutine(Life());
}

engine::Routine Coin::Life() {
    float timer = flyTime;
    engine::Vector3 p = transform().position();
    while (timer > 0) {
        const float dt = engine::Time::deltaTime();
        p.x += direction.x * dt;
        p.y -= direction.y * dt;  // up is -y in the world
        // The flight uses up `direction`, so a reused bag needs a new one. At a multiplier of 70
        // the pull is about 687 units/s², so a throw of 300 peaks after roughly 0.44 s.
        direction.y += gravityMultiply * -kGravity * dt;
        transform().SetPosition(p);
        timer -= dt;
        co_await RoutineUtils::Yielder::waitForEndOfFrame;
    }
    co_await engine::Wait::Seconds(lifeTime);
    CoinText* text = textFactory->GetInstance();
    text->SetValue(value);
    text->Spawn(transform().position());
    GameplayController::Instance()->coinController->AddCoin(value);
    gameObject().SetActive(false);
}

}  // namespace lanesmith
