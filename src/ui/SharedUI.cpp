/*
 * Tells UISystem to forget the strip when it is destroyed.
 */
#include "ui/SharedUI.h"

#include "ui/UISystem.h"

namespace lanesmith {

void SharedUI::OnDestroy() {
    UISystem::ForgetSharedUI(this);
}

}  // namespace lanesmith
