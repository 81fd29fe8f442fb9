#pragma once
// The one-button view of PopupDialog. Setters return the view, so calls chain.
#include "ui/PopupDialogView.h"

namespace lanesmith {

class PopupDialog_Confirmation : public PopupDialogView<PopupDialog_Confirmation> {
public:
    Action callback;

    PopupDialog_Confirmation* SetCallback(Action action);

    // The button: closes the root popup (ForceClose), then runs the stored action.
    void OnClick_Confirm();
};

}  // namespace lanesmith
