#pragma once
// A pulse that jumps to `bounceVector` and shrinks back to scale 1 at `bounceTime` scale
// units per second. Its update runs only while a pulse is under way.
#include "platform/engine/Math.h"
#include "play/PopupGameplay_BounceElement.h"

namespace lanesmith {

namespace engine {
class Transform;
}

class PanelGameplay_SingleBounceElement : public PopupGameplay_BounceElement {
public:
    engine::Vector3 bounceVector{1.25f, 1.25f, 1};

    void Bounce() override;

protected:
    // The transform is taken at creation rather than at Start: the HUD pulses elements
    // in the very frame it is first shown.
    void Awake() override;
    void Update(float dt) override;

private:
    engine::Transform* tf = nullptr;
};

}  // namespace lanesmith
