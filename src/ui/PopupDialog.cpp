/*
 * Gives each view a pointer back to its popup, then keeps the two views exclusive by activating
 * the one asked for and deactivating the other; either may be unset.
 */
#include "ui/PopupDialog.h"

#include "frame/ExtensionClass.h"
#include "platform/engine/Object.h"
#include "ui/PopupDialog_Confirmation.h"
#include "ui/PopupDialog_Options.h"

namespace lanesmith {

void PopupDialog::OnPostInit() {
    if (confirm) confirm->root = this;
    if (options) options->root = this;
}

PopupDialog_Confirmation* PopupDialog::ShowConfirmationDialog() {
    if (confirm) SetActiveSelf(&confirm->gameObject(), true);
    if (options) SetActiveSelf(&options->gameObject(), false);
    return confirm;
}

PopupDialog_Options* PopupDialog::ShowOptionDialog() {
    if (options) {
        SetActiveSelf(&options->gameObject(), true);
        // The view is reused, so the red look of an earlier question must be dropped here.
        options->SetDestructive(false);
    }
    if (confirm) SetActiveSelf(&confirm->gameObject(), false);
    return options;
}

}  // namespace lanesmith
