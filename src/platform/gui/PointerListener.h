#pragma once
// Touch listeners of a GUI object: pointer down and pointer up over its rectangle (the
// object's RectTransform; an Image or a Button on it is not needed). A listener that
// blocks (the default) takes the touch like a button would; one that does not is told and
// lets the touch go on to what lies beneath, which suits an invisible area over the screen.
// Listeners run in the order they were added, during step 1 of the frame; they may add or
// remove listeners (the change applies from the next touch).
//
// Wheel listeners hear the mouse wheel turned over the object or anything under it (a
// button in between does not stop the wheel, as it stops a touch); the nearest object with
// a wheel listener takes it.
#include <functional>
#include <vector>
#include "platform/engine/ComponentRole.h"

#include "platform/engine/Component.h"
#include "platform/engine/Input.h"
#include "platform/engine/Math.h"

namespace lanesmith::engine {

class PointerListener : public Component {
public:
    PointerListener() { AddRoles(ComponentRole::kPointerListener); }
    using Listener = std::function<void(Vector2 layoutPoint)>;
    using WheelListener = std::function<void(Vector2 layoutPoint, float notches)>;

    bool blocksPointer = true;

    void AddPointerDownListener(Listener listener) { down_.push_back(std::move(listener)); }
    void AddPointerUpListener(Listener listener) { up_.push_back(std::move(listener)); }
    void AddWheelListener(WheelListener listener) { wheel_.push_back(std::move(listener)); }
    void RemoveAllListeners() {
        down_.clear();
        up_.clear();
        wheel_.clear();
    }
    bool HearsWheel() const { return !wheel_.empty(); }

    void NotifyPointerDown(Vector2 point, int pointer = kMouse) {
        pointer_ = pointer;
        Notify(down_, point);
    }
    void NotifyPointerUp(Vector2 point, int pointer = kMouse) {
        pointer_ = pointer;
        Notify(up_, point);
    }
    // The pointer (kMouse or a finger) of the touch being delivered, or of the last one.
    int pointer() const { return pointer_; }
    void NotifyWheel(Vector2 point, float notches) {
        const std::vector<WheelListener> snapshot = wheel_;
        for (const WheelListener& listener : snapshot) listener(point, notches);
    }

protected:
    void Awake() override;

private:
    static void Notify(const std::vector<Listener>& listeners, Vector2 point) {
        // A copy, because a listener may change the list while it runs.
        const std::vector<Listener> snapshot = listeners;
        for (const Listener& listener : snapshot) listener(point);
    }

    std::vector<Listener> down_;
    std::vector<Listener> up_;
    std::vector<WheelListener> wheel_;
    int pointer_ = kMouse;
};

}  // namespace lanesmith::engine
