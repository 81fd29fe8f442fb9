/*
 * Each update advances a wrapped phase and turns it into a scale through a cosine; enabling
 * restarts the phase and applies it at once.
 */
#include "play/PopupGameplay_LoopPulseElement.h"

#include <cmath>
#include <numbers>

#include "platform/engine/Transform.h"

namespace lanesmith {

void PopupGameplay_LoopPulseElement::OnEnable() {
    phase = 0;
    Apply();
}

void PopupGameplay_LoopPulseElement::Update(float dt) {
    phase += pulseRate * dt;
    // Keeps only the fraction, so even a long frame leaves the phase below 1.
    phase -= std::floor(phase);
    Apply();
}

void PopupGameplay_LoopPulseElement::Apply() {
    const float wave = 0.5f - 0.5f * std::cos(phase * 2 * std::numbers::pi_v<float>);
    const float scale = 1 + (pulseScale - 1) * wave;
    transform().SetLocalScale({scale, scale, 1});
}

}  // namespace lanesmith
