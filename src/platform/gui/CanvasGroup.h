#pragma once
// Fades and gates a whole GUI subtree: its alpha multiplies every image and label under
// it (nested groups multiply); `interactable` false makes every button under it ignore the
// pointer and look disabled; `blocksRaycasts` false lets the pointer pass through the
// subtree to whatever lies beneath.
#include "platform/engine/Component.h"
#include "platform/engine/ComponentRole.h"
#include "platform/engine/Math.h"

namespace lanesmith::engine {

class CanvasGroup : public Component {
public:
    CanvasGroup() { AddRoles(ComponentRole::kCanvasGroup); }
    float alpha() const { return alpha_; }
    void SetAlpha(float alpha) { alpha_ = Clamp01(alpha); }
    bool interactable = true;
    bool blocksRaycasts = true;

private:
    float alpha_ = 1;
};

}  // namespace lanesmith::engine
