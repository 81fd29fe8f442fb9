#pragma once
// Clips everything under its object to the object's rectangle: drawing stops at its edges
// and the pointer hits nothing of it outside them (a list scrolled under the header takes
// no touch there). Masks inside masks clip to the overlap of both. The object's own image,
// if any, is not clipped by its own mask.
#include "platform/engine/Component.h"

namespace lanesmith::engine {

class RectMask : public Component {};

}  // namespace lanesmith::engine
