#pragma once
#include "ui/OrderedPanel.h"

namespace lanesmith {

// The panel of the shop in the navigation bar. Until its content is built it shows its
// title and backdrop and has no behaviour of its own.
class PanelShop : public OrderedPanel {};

}  // namespace lanesmith
