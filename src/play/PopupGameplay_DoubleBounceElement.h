#pragma once
// A pulse that grows smoothly to `bounceVector` in half of `bounceTime` seconds and
// shrinks back in the other half. Its update runs only while a pulse is under way.
#include "platform/engine/Math.h"
#include "play/PopupGameplay_BounceElement.h"

namespace lanesmith {

namespace engine {
class Transform;
}

class PopupGameplay_DoubleBounceElement : public PopupGameplay_BounceElement {
public:
    struct BounceSide {
        static constexpr int INCREASE = 0;
        static constexpr int DECREASE = 1;
    };

    engine::Vector3 bounceVector{1.3f, 1.3f, 1};
    engine::Transform* tf = nullptr;  // authored; its own transform when left unset

    void Bounce() override;
    int Side() const { return bounceSide; }

protected:
    void Awake() override;
    void Update(float dt) override;

private:
    int bounceSide = BounceSide::INCREASE;
    float timer = 0;
};

}  // namespace lanesmith
