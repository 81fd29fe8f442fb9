#pragma once
#include "frame/Factory.h"
#include "play/CombatText.h"

namespace lanesmith {

// The pool of floating damage numbers.
class CombatTextFactory : public Factory<CombatText> {};

}  // namespace lanesmith
