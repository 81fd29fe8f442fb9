#include "forge/PopupAlchemyResult.h"

#include "forge/PopupAlchemyResult_Fail.h"
#include "forge/PopupAlchemyResult_Success.h"
#include "frame/ExtensionClass.h"
#include "platform/engine/Object.h"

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

void PopupAlchemyResult::ForceClose() {
    if (checkShowTutorial) checkShowTutorial("intro_shop");
    Popup::ForceClose();
}

}  // namespace lanesmith
