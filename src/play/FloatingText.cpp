/*
 * Moves a label up frame by frame until its time or its height runs out, then deactivates it.
 */
#include "play/FloatingText.h"

#include "frame/RoutineUtils.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

namespace lanesmith {

engine::Routine FloatingText::Rise(float flySpeed, float lifeTime, float highestY) {
    float timer = lifeTime;
    while (timer > 0) {
        const float dt = engine::Time::deltaTime();
        engine::Vector3 p = transform().localPosition();
        p.y -= flySpeed * dt;
        // Tested before the position is written, so the label is never placed above the limit.
        if (p.y < highestY) break;
        transform().SetLocalPosition(p);
        timer -= dt;
        co_await RoutineUtils::Yielder::waitForEndOfFrame;
    }
    gameObject().SetActive(false);
}

}  // namespace lanesmith
