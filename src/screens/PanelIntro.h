#pragma once
#include "ui/Panel.h"

namespace lanesmith {

// A plain panel with no behaviour of its own (the game's title card).
class PanelIntro : public Panel {};

}  // namespace lanesmith
