#pragma once
// Base of the HUD's pulse components: Bounce() makes the element pulse once. A pulse
// started while another runs starts over from its beginning.
#include "platform/engine/Component.h"

namespace lanesmith {

class PopupGameplay_BounceElement : public engine::Component {
public:
    // Shared by every pulse.
    static constexpr float minDist = 0.005f;
    static constexpr float bounceTime = 0.33f;

    virtual void Bounce() {}
};

}  // namespace lanesmith
