#pragma once
#include "frame/Factory.h"
#include "play/Block.h"

namespace lanesmith {

// The pool of lane blocks.
class BlockFactory : public Factory<Block> {};

}  // namespace lanesmith
