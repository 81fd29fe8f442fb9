/*
 * Ties a popup's open state to its object's active flag; the back key and Close go through
 * UISystem, while Show, Hide and ForceClose act on the object directly.
 */
#include "ui/Popup.h"

#include "frame/ExtensionClass.h"
#include "platform/engine/Object.h"
#include "ui/UISystem.h"

namespace lanesmith {

bool Popup::isOpened() const {
    // activeSelf ignores the parents, so a popup under a hidden parent still counts as open.
    return gameObject().activeSelf();
}

void Popup::Init() {
    UISystem::RegisterPopup(this);
    SetActiveSelf(&gameObject(), false);
    OnPostInit();
}

void Popup::Show() {
    SetActiveSelf(&gameObject(), true);
    OnPostShow();
}

void Popup::Hide() {
    SetActiveSelf(&gameObject(), false);
}

void Popup::ForceClose() {
    OnPreClose();
    SetActiveSelf(&gameObject(), false);
}

void Popup::OnPhysicBackButtonDown() {
    UISystem::ClosePopup(this);
}

void Popup::Close() {
    UISystem::ClosePopup(this);
}

void Popup::OnDestroy() {
    UISystem::UnregisterPopup(this);
}

}  // namespace lanesmith
