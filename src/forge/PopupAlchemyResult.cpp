/*
 * Switches the result popup between its two views: showing one hides the other and hands it back
 * for the caller to fill. OnPostShow stamps the time that the close controls and the back key are
 * measured against.
 */
#include "forge/PopupAlchemyResult.h"

#include <cassert>

#include "forge/PopupAlchemyResult_Fail.h"
#include "forge/PopupAlchemyResult_Success.h"
#include "frame/ExtensionClass.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"

namespace lanesmith {

void PopupAlchemyResult::OnPostInit() {
    // The views are written at every attempt without asking: checked once, here.
    assert(success && success->sr_weapon && success->text_newName && success->text_newDamage &&
           "PopupAlchemyResult: the scene must wire the success view and its weapon and labels");
    assert(fail && fail->sr_weapon && fail->text_log &&
           "PopupAlchemyResult: the scene must wire the fail view and its weapon and log");
}

PopupAlchemyResult_Success* PopupAlchemyResult::ShowSuccess() {
    SetActiveSelf(&success->gameObject(), true);
    SetActiveSelf(&fail->gameObject(), false);
    return success;
}

PopupAlchemyResult_Fail* PopupAlchemyResult::ShowFail() {
    SetActiveSelf(&fail->gameObject(), true);
    SetActiveSelf(&success->gameObject(), false);
    return fail;
}

void PopupAlchemyResult::OnPostShow() {
    // Unscaled time keeps the delay running in real seconds even when game time is slowed or
    // stopped.
    openedAt_ = engine::Time::unscaledTime();
}

bool PopupAlchemyResult::TakesInput() const {
    // With inputDelay 0.5 and an opening at 10.0, a press at 10.3 is ignored and one at 10.5
    // counts.
    return engine::Time::unscaledTime() - openedAt_ >= inputDelay;
}

void PopupAlchemyResult::CloseByPlayer() {
    if (TakesInput()) Close();
}

void PopupAlchemyResult::OnPhysicBackButtonDown() {
    CloseByPlayer();
}

void PopupAlchemyResult::ForceClose() {
    // The callback is optional, and this path does not check the input delay.
    if (checkShowTutorial) checkShowTutorial("intro_shop");
    Popup::ForceClose();
}

}  // namespace lanesmith
