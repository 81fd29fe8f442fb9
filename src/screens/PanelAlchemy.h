#pragma once
#include "ui/OrderedPanel.h"

namespace lanesmith {

// The panel of the forge in the navigation bar. Until its content is built it shows its
// title and backdrop and has no behaviour of its own.
class PanelAlchemy : public OrderedPanel {};

}  // namespace lanesmith
