#pragma once
#include "platform/engine/Component.h"

namespace lanesmith {

// Marks a slot object of a lane in the play field; it has no behaviour.
class BlockPosition : public engine::Component {};

}  // namespace lanesmith
