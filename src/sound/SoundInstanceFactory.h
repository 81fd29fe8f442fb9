#pragma once
#include "frame/Factory.h"
#include "sound/SoundInstance.h"

namespace lanesmith {

// The pool of sound players.
class SoundInstanceFactory : public Factory<SoundInstance> {};

}  // namespace lanesmith
