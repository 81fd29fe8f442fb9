#pragma once
// The strip that stays over every panel. The popup system finds it under the panel root at
// scene start, keeps it and initialises it once; it is hidden and shown with the current
// panel during a run (UISystem::TemporaryHidePanel).
#include "frame/ExtensionClass.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace lanesmith {

class SharedUI : public engine::Component {
public:
    // Once, at scene start, after the panels before it have been initialised.
    virtual void OnInit() {}

    void Init() { OnInit(); }
    void SetActive(bool active) { SetActiveSelf(&gameObject(), active); }

protected:
    void OnDestroy() override;
};

}  // namespace lanesmith
