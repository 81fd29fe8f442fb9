#pragma once
// The two-button view of PopupDialog. Setters return the view, so calls chain.
#include "ui/PopupDialogView.h"

namespace lanesmith {

class PopupDialog_Options : public PopupDialogView<PopupDialog_Options> {
public:
    engine::Text* text_cancelButton = nullptr;
    Action callback_confirm;
    Action callback_cancel;

    PopupDialog_Options* SetCancelText(std::string cancelText);
    PopupDialog_Options* SetConfirmCallback(Action action);
    PopupDialog_Options* SetCancelCallback(Action action);

    // The buttons: close the root popup (ForceClose), then run the stored action.
    void OnClick_Confirm();
    void OnClick_Cancel();
};

}  // namespace lanesmith
