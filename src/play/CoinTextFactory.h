#pragma once
#include "frame/Factory.h"
#include "play/CoinText.h"

namespace lanesmith {

// The pool of floating gold texts.
class CoinTextFactory : public Factory<CoinText> {};

}  // namespace lanesmith
