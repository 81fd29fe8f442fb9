#pragma once
// A floating "+N" over a collected gold bag: a pooled GUI label that rises and vanishes.
// Layout space has y downwards, so rising moves the label towards -y.
#include "frame/FactoryInstance.h"
#include "platform/engine/Math.h"
#include "platform/engine/Routine.h"

namespace lanesmith {

namespace engine {
class Text;
}

class CoinText : public FactoryInstance {
public:
    // Shared; set by CoinController::OnInit.
    static inline float flySpeed = 120;  // layout units per second, upwards
    static inline float lifeTime = 0.7f;

    engine::Text* text_coin = nullptr;  // authored

    void SetValue(double value);
    // Shows the label over the world point `position` and starts its rise.
    void Spawn(engine::Vector3 position);

    // Resets the scale to 1 (showing is Spawn's work).
    void ResetInstance() override;

private:
    engine::Routine Rise();
};

}  // namespace lanesmith
