/*
 * Shows a damage amount as a pooled label, where setting the position also starts the rise.
 */
#include "play/CombatText.h"

#include "data/BigNumbConversion.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/gui/Text.h"

namespace lanesmith {

void CombatText::ShowDamage(double damage) {
    text->SetText(BigNumbConversion::ConvertToString(damage));
}

void CombatText::SetPosition(engine::Vector3 position) {
    transform().SetLocalPosition(position);
    // The last argument is the height limit: from y 200 at 160 units a second for 0.6 s, it is
    // 104.
    StartRoutine(Rise(flySpeed, lifeTime, position.y - flySpeed * lifeTime));
}

void CombatText::ResetInstance() {
    gameObject().SetActive(true);
    transform().SetLocalScale(engine::Vector3::One());
}

}  // namespace lanesmith
