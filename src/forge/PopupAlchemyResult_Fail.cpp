/*
 * Fills the fail view, turning the weapon's ImageName into a sprite through the shared resource
 * list.
 */
#include "forge/PopupAlchemyResult_Fail.h"

#include "data/WeaponData.h"
#include "frame/DynamicResourceSystem.h"
#include "platform/gui/Image.h"
#include "platform/gui/Text.h"

namespace lanesmith {

void PopupAlchemyResult_Fail::SetLog(const std::string& log) {
    text_log->SetText(log);
}

void PopupAlchemyResult_Fail::SetWeapon(const WeaponData& wp) {
    // An unlisted name yields null, which is passed on to SetSprite.
    sr_weapon->SetSprite(DynamicResourceSystem::GetSprite(wp.ImageName));
}

}  // namespace lanesmith
