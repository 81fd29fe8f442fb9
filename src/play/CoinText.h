#pragma once
// A floating "+N" over a collected gold bag: a pooled GUI label that rises and vanishes.
#include "platform/engine/Math.h"
#include "play/FloatingText.h"

namespace lanesmith {

namespace engine {
class Text;
}

class CoinText : public FloatingText {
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
};

}  // namespace lanesmith
