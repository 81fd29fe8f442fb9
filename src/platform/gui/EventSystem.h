#pragma once
// The switch for GUI input. While the current EventSystem is disabled (its enabled flag
// off, or its object hidden), no button or touch listener hears the pointer and
// GetBackPressed reports no back key. A scene without any EventSystem takes input as if
// an enabled one existed. The current one is the last to be enabled that still exists.
#include "platform/engine/Component.h"

namespace lanesmith::engine {

class EventSystem : public Component {
public:
    // The current EventSystem, or null when none exists.
    static EventSystem* current();
    // Whether the GUI takes input now.
    static bool IsInputEnabled();
    // The platform's back key in this frame, unless input is off.
    static bool GetBackPressed();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
};

}  // namespace lanesmith::engine
