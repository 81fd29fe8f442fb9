/*
 * Stores the single button's action and hands it to the shared close-then-run sequence when
 * clicked.
 */
#include "ui/PopupDialog_Confirmation.h"

namespace lanesmith {

PopupDialog_Confirmation* PopupDialog_Confirmation::SetCallback(Action action) {
    callback = std::move(action);
    return this;
}

void PopupDialog_Confirmation::OnClick_Confirm() {
    CloseThenRun(callback);
}

}  // namespace lanesmith
