/*
 * Runs the start-over flow in two steps on the shared dialog: a question whose confirm action is
 * the reset, then a result message picked by whether the local save succeeded and whether an
 * account token is loaded. The reset goes in the order clear, save, refresh, so the store and the
 * menu both receive the cleared record.
 */
#include "screens/PanelMainMenu_DeleteData.h"

#include "frame/GameSystem.h"
#include "platform/engine/Log.h"
#include "player/UserManager.h"
#include "screens/PanelMainMenu.h"
#include "services/GameLeaderboard.h"
#include "services/OrvoManager.h"
#include "ui/PopupDialog.h"
#include "ui/PopupDialog_Confirmation.h"
#include "ui/PopupDialog_Options.h"
#include "ui/UISystem.h"

namespace lanesmith {

void PanelMainMenu_DeleteData::DeleteAllData() {
    PopupDialog* dialog = UISystem::ShowPopup<PopupDialog>();
    // Without a dialog there is no confirmation, so nothing is deleted.
    if (!dialog) return;
    dialog->ShowOptionDialog()
        ->SetTitle("Test")
        ->SetContent(std::string("Do you want to start over?\n") + kWhatGoes)
        ->SetDestructive(true)
        ->SetConfirmText("Yes")
        ->SetCancelText("No")
        ->SetConfirmCallback([this] { OnAcceptDeleteData(); })
        // The dialog keeps actions between callers: "No" must not run an earlier one.
        ->SetCancelCallback(nullptr);
}

void PanelMainMenu_DeleteData::OnAcceptDeleteData() {
    UserManager* users = UserManager::Find();
    if (!users) return;
    users->ClearAllData();
    // The result is kept for the message below. The menu is refreshed either way, because the
    // record in memory has already been cleared.
    const bool saved = GameSystem::Manager()->SaveDataToLocal();
    if (menu) menu->RefreshPanel();
    PopupDialog* dialog = UISystem::ShowPopup<PopupDialog>();
    // Only the message is lost here; the reset and the save attempt are already done.
    if (!dialog) return;
    OrvoManager& account = OrvoManager::Instance();
    // The save is tested first: after a failed one the player gets the failure notice even with a
    // token loaded.
    if (saved && account.IsTokenLoaded()) {
        // The account is not part of the game on this machine: the player keeps the
        // session, or ends it here and for the next start.
        dialog->ShowOptionDialog()
            ->SetTitle("Ahihi")
            ->SetContent("Deleting completed!\nStay signed in as " + account.UserName() + "?")
            ->SetDestructive(false)
            ->SetConfirmText("Stay")
            ->SetCancelText("Sign out")
            ->SetConfirmCallback(nullptr)
            ->SetCancelCallback([] {
                // Both services are looked up at the click, so the action holds no pointer to this
                // component. The account is cleared directly only when there is no leaderboard to
                // sign out through.
                if (GameLeaderboard* leaderboard = GameLeaderboard::Instance())
                    leaderboard->SignOut();
                else
                    OrvoManager::Instance().ClearAll();
            });
    } else if (saved) {
        dialog->ShowConfirmationDialog()
            ->SetTitle("Ahihi")
            ->SetContent("Deleting completed!")
            ->SetConfirmText("Ok")
            ->SetCallback(nullptr);
    } else {
        engine::Log::Error("start over: the fresh record could not be written to the store");
        dialog->ShowConfirmationDialog()
            ->SetTitle("Not Saved")
            ->SetContent(
                "The new game could <color=red>not be saved</color>.\nYour old game may come "
                "back when you start again.")
            ->SetConfirmText("Ok")
            ->SetCallback(nullptr);
    }
}

}  // namespace lanesmith
