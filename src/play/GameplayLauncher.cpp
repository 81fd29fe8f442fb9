/*
 * Checks that the screens exist, then leaves the actual start to the loading curtain's callback.
 */
#include "play/GameplayLauncher.h"

#include "play/PopupGameplay.h"
#include "screens/PopupLoading.h"
#include "screens/PopupTutorial.h"
#include "ui/UISystem.h"

namespace lanesmith {

bool GameplayLauncher::StartRun(int startLevel) {
    PopupLoading* loading = UISystem::ShowPopup<PopupLoading>();
    if (!loading || !UISystem::GetPopup<PopupGameplay>()) return false;
    // The level is captured by value, so the callback does not depend on this call's locals. It is
    // set before ShowLoading so that it is in place when the curtain runs.
    loading->SetCallback([startLevel] {
        UISystem::ShowPopup<PopupGameplay>()->PlayGame(startLevel);
        if (PopupTutorial* tutorial = UISystem::GetPopup<PopupTutorial>())
            tutorial->CheckShowTutorial("intro_gameplay");
    });
    loading->ShowLoading(false);
    return true;
}

}  // namespace lanesmith
