/*
 * Derives world placement from local values by recursing up the owner's parent chain on each call;
 * nothing is cached, so a moved or rescaled parent shows at the next read.
 */
#include "platform/engine/Transform.h"

#include "platform/engine/Object.h"

namespace lanesmith::engine {

Transform* Transform::parent() const {
    Object* p = owner_.parent();
    return p ? &p->transform() : nullptr;
}

Vector3 Transform::position() const {
    const Transform* p = parent();
    if (!p) return localPosition_;
    return p->position() + p->lossyScale() * localPosition_;
}

Vector3 Transform::lossyScale() const {
    const Transform* p = parent();
    return p ? p->lossyScale() * localScale_ : localScale_;
}

void Transform::SetPosition(Vector3 worldPosition) {
    const Transform* p = parent();
    if (!p) {
        localPosition_ = worldPosition;
        return;
    }
    const Vector3 origin = p->position();
    const Vector3 scale = p->lossyScale();
    // A parent scale of 0 on an axis gives local 0 there instead of infinity or NaN. Otherwise
    // parent x 10, scale 2 and world x 16 give (16 - 10) / 2 = 3.
    auto divide = [](float v, float s) { return s == 0 ? 0 : v / s; };
    localPosition_ = {divide(worldPosition.x - origin.x, scale.x),
                      divide(worldPosition.y - origin.y, scale.y),
                      divide(worldPosition.z - origin.z, scale.z)};
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    owner_.SetParent(parent ? &parent->gameObject() : nullptr, worldPositionStays);
}

}  // namespace lanesmith::engine
