#pragma once
// Fills the popup system when the main scene starts (after the systems have started):
// every Panel child of the panel root in sibling order (the header, a SharedUI child, is
// kept and initialised), then every Popup child of the popup root, then the default panel
// is opened. Every screen starts hidden but the default panel.
#include "platform/engine/Component.h"

namespace lanesmith {

namespace engine {
class Object;
}

class UIInvoker : public engine::Component {
public:
    engine::Object* panelRoot = nullptr;  // authored
    engine::Object* popupRoot = nullptr;  // authored

    // What Start does.
    void Invoke();

protected:
    void Start() override { Invoke(); }
};

}  // namespace lanesmith
