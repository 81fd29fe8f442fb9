/*
 * Fills the success view with the new weapon's name, its picture and the old and new damage on one
 * label.
 */
#include "forge/PopupAlchemyResult_Success.h"

#include "data/BigNumbConversion.h"
#include "data/WeaponData.h"
#include "frame/DynamicResourceSystem.h"
#include "platform/gui/Image.h"
#include "platform/gui/Text.h"

namespace lanesmith {

void PopupAlchemyResult_Success::SetNewName(const std::string& wpName) {
    text_newName->SetText(wpName);
}

void PopupAlchemyResult_Success::SetNewDamage(double oldDamage, double newDamage) {
    // Both numbers go through the same conversion, so they read alike.
    text_newDamage->SetText("Base Damage\n" + BigNumbConversion::ConvertToString(oldDamage) +
                            " -> " + BigNumbConversion::ConvertToString(newDamage));
}

void PopupAlchemyResult_Success::SetWeapon(const WeaponData& wp) {
    // GetSprite gives null when no entry has this exact name.
    sr_weapon->SetSprite(DynamicResourceSystem::GetSprite(wp.ImageName));
}

}  // namespace lanesmith
