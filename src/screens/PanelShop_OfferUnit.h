#pragma once
// The button unit of one shop offer, with its two looks: `object_enable` while the offer
// can be taken (it holds the control bound to OnClick, so only that look can take it) and
// `object_disable` while it cannot. The panel gives the unit its id and itself at init.
#include <string>

#include "platform/engine/Component.h"

namespace lanesmith {

namespace engine {
class Object;
}
class PanelShop;

class PanelShop_OfferUnit : public engine::Component {
public:
    PanelShop* root = nullptr;
    std::string id;
    engine::Object* object_enable = nullptr;   // authored: the active look
    engine::Object* object_disable = nullptr;  // authored: the inactive look

    const std::string& Id() const { return id; }
    void SetId(std::string newId) { id = std::move(newId); }
    void SetRoot(PanelShop* panel) { root = panel; }
    // Shows the active look for true and the inactive one for false, hiding the other.
    void SetEnable(bool enable);
    // True while the active look shows.
    bool IsEnabled() const;
    // The active look's control: asks the panel to take this offer.
    void OnClick();
};

}  // namespace lanesmith
