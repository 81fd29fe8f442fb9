#pragma once
// A GUI layer. The GUI is drawn (and hit by the pointer) in hierarchy order, except that
// an object with a Canvas and everything under it form a layer of their own, drawn after
// the layers of lower sorting order and before those of higher order. Objects outside any
// Canvas are in the layer of order 0. Equal orders keep hierarchy order. The on-screen log
// uses a high order so that it covers every screen.
#include "platform/engine/Component.h"
#include "platform/engine/ComponentRole.h"

namespace lanesmith::engine {

class Canvas : public Component {
public:
    Canvas() { AddRoles(ComponentRole::kCanvas); }
    int sortingOrder = 0;
};

}  // namespace lanesmith::engine
