#pragma once
// A steady pulse for as long as its object shows: the scale swings smoothly between 1 and
// `pulseScale`, `pulseRate` times a second, starting from 1 each time the object appears.
#include "platform/engine/Component.h"

namespace lanesmith {

class PopupGameplay_LoopPulseElement : public engine::Component {
public:
    float pulseScale = 1.06f;
    float pulseRate = 2.5f;

protected:
    void OnEnable() override;
    void Update(float dt) override;

private:
    void Apply();
    float phase = 0;  // 0 to 1 through one pulse
};

}  // namespace lanesmith
