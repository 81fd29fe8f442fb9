/*
 * Carries a panel from registration with UISystem to removal on destruction, calling its hooks in
 * a fixed order around showing and hiding.
 */
#include "ui/Panel.h"

#include "frame/ExtensionClass.h"
#include "platform/engine/Object.h"
#include "ui/UISystem.h"

namespace lanesmith {

void Panel::Init() {
    UISystem::RegisterPanel(this);
    SetActiveSelf(&gameObject(), false);
    OnPostInit();
}

void Panel::Open(bool forceActive) {
    if (forceActive) SetActiveSelf(&gameObject(), true);
    OnPostOpen();
}

void Panel::Close(bool forceActive) {
    // The hook comes first, so it still finds the panel as it was shown.
    OnPreClose();
    if (forceActive) SetActiveSelf(&gameObject(), false);
}

void Panel::OnDestroy() {
    UISystem::UnregisterPanel(this);
}

}  // namespace lanesmith
