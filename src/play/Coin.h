#pragma once
// A gold bag: a pooled world sprite thrown out of a dying monster. It flies for `flyTime`
// seconds under gravity, lies still for `lifeTime` seconds, then turns into a floating
// gold text while its value is added to the run's gold.
//
// `direction` is a velocity in world units per second with y pointing UP (as a throw is
// thought of); the world itself has y downwards, so the flight subtracts its y.
#include "frame/FactoryInstance.h"
#include "platform/engine/Math.h"
#include "platform/engine/Routine.h"

namespace lanesmith {

class CoinTextFactory;

class Coin : public FactoryInstance {
public:
    // Shared; set by CoinController::OnInit.
    static inline CoinTextFactory* textFactory = nullptr;
    static inline float lifeTime = 0.3f;
    static inline float flyTime = 0.8f;
    static inline float gravityMultiply = 70;

    static constexpr float kGravity = 9.81f;

    void SetDirection(engine::Vector3 value) { direction = value; }
    void SetValue(double amount) { value = amount; }
    double Value() const { return value; }
    engine::Vector3 Direction() const { return direction; }
    // Shows the bag at the world point `position` and starts its life.
    void Spawn(engine::Vector3 position);

private:
    engine::Routine Life();

    double value = 0;
    engine::Vector3 direction{};
};

}  // namespace lanesmith
