#pragma once
#include "ui/Panel.h"

namespace lanesmith {

// A panel of the navigation bar; its order number sets the direction of the sliding switch
// (a higher number lies to the right).
class OrderedPanel : public Panel {
public:
    int orderNumb = 0;  // authored
    int OrderNumb() const { return orderNumb; }
};

}  // namespace lanesmith
