#pragma once
// The one message box of the game, with two views of which one shows at a time: a
// confirmation (title, text, one button) and an options dialog (title, text, confirm and
// cancel). Every caller does
//
//   UISystem::ShowPopup<PopupDialog>()->ShowOptionDialog()
//       ->SetTitle("Test")->SetContent("Do you want to start over?")
//       ->SetConfirmText("Yes")->SetCancelText("No")
//       ->SetConfirmCallback([] { ... });
//
// A button closes the popup first, then runs its stored action, so an action may show the
// dialog again with new contents. Texts and actions stay stored after use: a caller that
// stores no action for a button inherits the last one stored.
#include "ui/Popup.h"

namespace lanesmith {

class PopupDialog_Confirmation;
class PopupDialog_Options;

class PopupDialog : public Popup {
public:
    PopupDialog_Confirmation* confirm = nullptr;  // authored, a child of the popup
    PopupDialog_Options* options = nullptr;       // authored, a child of the popup

    // Shows that view, hides the other one and returns it.
    PopupDialog_Confirmation* ShowConfirmationDialog();
    PopupDialog_Options* ShowOptionDialog();

protected:
    void OnPostInit() override;
};

}  // namespace lanesmith
