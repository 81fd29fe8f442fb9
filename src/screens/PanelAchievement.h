#pragma once
#include "ui/OrderedPanel.h"

namespace lanesmith {

// The panel of the achievements list in the navigation bar. Until its content is built it shows its
// title and backdrop and has no behaviour of its own.
class PanelAchievement : public OrderedPanel {};

}  // namespace lanesmith
