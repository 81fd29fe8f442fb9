/*
 * Swaps two panels without a transition, hiding the old one before showing the new; either may be
 * null.
 */
#include "ui/UIPanelAnimationHelper.h"

#include "frame/ExtensionClass.h"
#include "platform/engine/Object.h"
#include "ui/Panel.h"

namespace lanesmith {

void UIPanelAnimationHelper::DoAnimation(Panel* from, Panel* to) {
    if (from) SetActiveSelf(&from->gameObject(), false);
    if (to) SetActiveSelf(&to->gameObject(), true);
}

}  // namespace lanesmith
