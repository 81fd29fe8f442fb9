#pragma once
#include "frame/Factory.h"
#include "play/Coin.h"

namespace lanesmith {

// The pool of gold bags.
class CoinFactory : public Factory<Coin> {};

}  // namespace lanesmith
