#include "screens/PanelMainMenu_DeleteData.h"

#include "frame/GameSystem.h"
#include "player/UserManager.h"
#include "screens/PanelMainMenu.h"
#include "ui/PopupDialog.h"
#include "ui/PopupDialog_Confirmation.h"
#include "ui/PopupDialog_Options.h"
#include "ui/UISystem.h"

namespace lanesmith {

void PanelMainMenu_DeleteData::DeleteAllData() {
    PopupDialog* dialog = UISystem::ShowPopup<PopupDialog>();
    if (!dialog) return;
    dialog->ShowOptionDialog()
        ->SetTitle("Test")
        ->SetContent("Do you want to start over?")
        ->SetConfirmText("Yes")
        ->SetCancelText("No")
        ->SetConfirmCallback([this] { OnAcceptDeleteData(); })
        // The dialog keeps actions between callers: "No" must not run an earlier one.
        ->SetCancelCallback(nullptr);
}

void PanelMainMenu_DeleteData::OnAcceptDeleteData() {
    Managers* managers = GameSystem::Manager();
    if (UserManager* users = managers ? managers->Get<UserManager>() : nullptr)
        users->ClearAllData();
    if (menu) menu->RefreshPanel();
    if (PopupDialog* dialog = UISystem::ShowPopup<PopupDialog>())
        dialog->ShowConfirmationDialog()
            ->SetTitle("Ahihi")
            ->SetContent("Deleting completed!")
            ->SetConfirmText("Ok")
            ->SetCallback(nullptr);
}

}  // namespace lanesmith
