#pragma once
// A floating damage number: a pooled GUI label that rises from the monster and vanishes.
#include "platform/engine/Math.h"
#include "play/FloatingText.h"

namespace lanesmith {

namespace engine {
class Text;
}

class CombatText : public FloatingText {
public:
    // Shared; set by CombatController::OnInit.
    static inline float flySpeed = 160;  // layout units per second, upwards
    static inline float lifeTime = 0.6f;
    // Kept with the tuning; damage numbers keep their scale.
    static inline float scaleSpeed = 0;

    engine::Text* text = nullptr;  // authored

    void ShowDamage(double damage);
    // Puts the number at `position` (local to its parent) and starts its rise, which never
    // takes it above where a full rise from there ends.
    void SetPosition(engine::Vector3 position);

    // Shows the label at scale 1.
    void ResetInstance() override;
};

}  // namespace lanesmith
