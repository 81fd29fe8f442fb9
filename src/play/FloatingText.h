#pragma once
// A pooled GUI label that floats up and vanishes: the gold "+N" and the damage numbers.
// Layout space has y downwards, so rising moves the label towards -y.
#include "frame/FactoryInstance.h"
#include "platform/engine/Routine.h"

namespace lanesmith {

class FloatingText : public FactoryInstance {
protected:
    // Moves the object up by `flySpeed` layout units a second for `lifeTime` seconds of game
    // time, then hides it (which frees it for the pool).
    engine::Routine Rise(float flySpeed, float lifeTime);
};

}  // namespace lanesmith
