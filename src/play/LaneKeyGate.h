#pragma once
// Whether the keys A and D may tap the lanes now. The keys follow the lane buttons: none
// while the event system is off or the run is paused, and none while a popup shown after
// the HUD (a tutorial page, the loading curtain) lies over it. Sits on the HUD's object,
// whose siblings under the popup root are the other popups; BlockController asks it once
// per frame before it reads the keys.
#include "platform/engine/Component.h"

namespace lanesmith {

class PopupGameplay;

class LaneKeyGate : public engine::Component {
public:
    const PopupGameplay* hud = nullptr;  // authored: the HUD on this object

    bool AcceptsKeys() const;
};

}  // namespace lanesmith
