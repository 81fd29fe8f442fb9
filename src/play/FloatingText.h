#pragma once
// A pooled GUI label that floats up and vanishes: the gold "+N" and the damage numbers.
// Layout space has y downwards, so rising moves the label towards -y.
#include <limits>

#include "frame/FactoryInstance.h"
#include "platform/engine/Routine.h"

namespace lanesmith {

class FloatingText : public FactoryInstance {
protected:
    // Moves the object up by `flySpeed` layout units a second for `lifeTime` seconds of game
    // time, then hides it (which frees it for the pool). It goes earlier rather than rise
    // above `highestY` (layout y), should something have pushed it up meanwhile.
    engine::Routine Rise(float flySpeed, float lifeTime,
                         float highestY = std::numeric_limits<float>::lowest());
};

}  // namespace lanesmith
