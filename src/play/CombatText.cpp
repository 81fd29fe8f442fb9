#include "play/CombatText.h"

#include "data/BigNumbConversion.h"
#include "frame/RoutineUtils.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/gui/Text.h"

namespace lanesmith {

void CombatText::ShowDamage(double damage) {
    text->SetText(BigNumbConversion::ConvertToString(damage));
}

void CombatText::SetPosition(engine::Vector3 position) {
    transform().SetLocalPosition(position);
    StartRoutine(Rise());
}

void CombatText::ResetInstance() {
    gameObject().SetActive(true);
    transform().SetLocalScale(engine::Vector3::One());
}

engine::Routine CombatText::Rise() {
    float timer = lifeTime;
    while (timer > 0) {
        const float dt = engine::Time::deltaTime();
        transform().SetLocalPosition(transform().localPosition() +
                                     engine::Vector3{0, -1, 0} * (flySpeed * dt));
        timer -= dt;
        co_await RoutineUtils::Yielder::waitForEndOfFrame;
    }
    gameObject().SetActive(false);
}

}  // namespace lanesmith
