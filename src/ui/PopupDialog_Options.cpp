/*
 * Keeps one action per button, so confirm and cancel differ only in which stored action they pass
 * to CloseThenRun.
 */
#include "ui/PopupDialog_Options.h"

namespace lanesmith {

PopupDialog_Options* PopupDialog_Options::SetCancelText(std::string cancelText) {
    SetLabel(text_cancelButton, std::move(cancelText));
    return this;
}
PopupDialog_Options* PopupDialog_Options::SetConfirmCallback(Action action) {
    callback_confirm = std::move(action);
    return this;
}
PopupDialog_Options* PopupDialog_Options::SetCancelCallback(Action action) {
    callback_cancel = std::move(action);
    return this;
}

void PopupDialog_Options::OnClick_Confirm() {
    CloseThenRun(callback_confirm);
}

void PopupDialog_Options::OnClick_Cancel() {
    // Without a stored cancel action this just closes the popup.
    CloseThenRun(callback_cancel);
}

}  // namespace lanesmith
