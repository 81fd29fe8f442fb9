/*
 * Switches between the two outcome views and guards the popup's closing. Opening stamps the time,
 * which the close controls and back key check through CloseByPlayer; ForceClose itself doesn't
 * check it.
 */
#include "forge/PopupAlchemyResult.h"

#include "forge/PopupAlchemyResult_Fail.h"
#include "forge/PopupAlchemyResult_Success.h"
#include "frame/ExtensionClass.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"

namespace lanesmith {

PopupAlchemyResult_Success* PopupAlchemyResult::ShowSuccess() {
    if (success) SetActiveSelf(&success->gameObject(), true);
    if (fail) SetActiveSelf(&fail->gameObject(), false);
    return success;
}

PopupAlchemyResult_Fail* PopupAlchemyResult::ShowFail() {
    if (fail) SetActiveSelf(&fail->gameObject(), true);
    if (success) SetActiveSelf(&success->gameObject(), false);
    return fail;
}

void PopupAlchemyResult::OnPostShow() {
    openedAt_ = engine::Time::unscaledTime();
}

// With inputDelay 0.5 and an opening at 10.0, a tap at 10.3 is ignored and one at 10.5 closes.
bool PopupAlchemyResult::TakesInput() const {
    return engine::Time::unscaledTime() - openedAt_ >= inputDelay;
}

void PopupAlchemyResult::CloseByPlayer() {
    if (TakesInput()) Close();
}

void PopupAlchemyResult::OnPhysicBackButtonDown() {
    CloseByPlayer();
}

void PopupAlchemyResult::ForceClose() {
    if (checkShowTutorial) checkShowTutorial("intro_shop");
    Popup::ForceClose();
}

}  // namespace lanesmith
