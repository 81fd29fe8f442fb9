/*
 * Switches a shop offer between its two looks and passes a click, with the offer's id, to its
 * panel; without a panel, clicks do nothing.
 */
#include "screens/PanelShop_OfferUnit.h"

#include "frame/ExtensionClass.h"
#include "screens/PanelShop.h"

namespace lanesmith {

void PanelShop_OfferUnit::SetEnable(bool enable) {
    SetActiveSelf(object_enable, enable);
    SetActiveSelf(object_disable, !enable);
}

bool PanelShop_OfferUnit::IsEnabled() const {
    return object_enable && object_enable->activeSelf();
}

void PanelShop_OfferUnit::OnClick() {
    if (root) root->Purchase(id);
}

}  // namespace lanesmith
