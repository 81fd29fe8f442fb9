#pragma once
#include "platform/engine/Object.h"

namespace lanesmith {

// Shows or hides `obj`, touching it only when its own active flag differs.
inline void SetActiveSelf(engine::Object* obj, bool isActive) {
    if (obj && obj->activeSelf() != isActive) obj->SetActive(isActive);
}

}  // namespace lanesmith
