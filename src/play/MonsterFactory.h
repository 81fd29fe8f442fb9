#pragma once
#include "frame/Factory.h"
#include "play/Monster.h"

namespace lanesmith {

// The pool of monsters.
class MonsterFactory : public Factory<Monster> {};

}  // namespace lanesmith
