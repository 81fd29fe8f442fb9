/*
 * Stores the labels, actions and look of the two-button view and sends both buttons through
 * CloseThenRun, which closes the popup before the chosen action runs.
 */
#include "ui/PopupDialog_Options.h"

#include "platform/gui/Image.h"

namespace lanesmith {

PopupDialog_Options* PopupDialog_Options::SetDestructive(bool destructive) {
    destructive_ = destructive;
    // A plate changes only when its image and both of its sprites are set. The two buttons are
    // checked separately, so one can change while the other keeps its look.
    if (image_confirm && sprite_confirm && sprite_destructiveConfirm)
        image_confirm->SetSprite(destructive ? sprite_destructiveConfirm : sprite_confirm);
    if (image_cancel && sprite_cancel && sprite_plainCancel)
        image_cancel->SetSprite(destructive ? sprite_plainCancel : sprite_cancel);
    return this;
}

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
    CloseThenRun(callback_cancel);
}

}  // namespace lanesmith
