#pragma once
// A floating damage number: a pooled GUI label that rises from the monster and vanishes.
// Layout space has y downwards, so rising moves the label towards -y.
#include "frame/FactoryInstance.h"
#include "platform/engine/Math.h"
#include "platform/engine/Routine.h"

namespace lanesmith {

namespace engine {
class Text;
}

class CombatText : public FactoryInstance {
public:
    // Shared; set by CombatController::OnInit.
    static inline float flySpeed = 160;  // layout units per second, upwards
    static inline float lifeTime = 0.6f;
    // Kept with the tuning; damage numbers keep their scale.
    static inline float scaleSpeed = 0;

    engine::Text* text = nullptr;  // authored

    void ShowDamage(double damage);
    // Puts the number at `position` (local to its parent) and starts its rise.
    void SetPosition(engine::Vector3 position);

    // Shows the label at scale 1.
    void ResetInstance() override;

private:
    engine::Routine Rise();
};

}  // namespace lanesmith
