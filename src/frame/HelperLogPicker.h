#pragma once
// A small touch area: two touches closer than doubleClickTime open the on-screen log.
#include "frame/HelperLog.h"
#include "frame/HelperSystem.h"
#include "platform/engine/Component.h"
#include "platform/engine/Time.h"

namespace lanesmith {

class HelperLogPicker : public engine::Component {
public:
    float doubleClickTime = 0.3f;  // authored
    double lastTime = 0;
    HelperLog* log = nullptr;

    // Called by the touch-down listener of the area.
    void OnTouchDown() {
        const double now = engine::Time::time();
        if (log && doubleClickTime > now - lastTime) log->ShowLog(true);
        lastTime = now;
    }

protected:
    void Start() override { log = HelperSystem::Log(); }
};

}  // namespace lanesmith
