/*
 * Registers the progress cells for the tamper scan and changes or reads the weapon's two values as
 * a pair.
 */
#include "player/UserProgress.h"

namespace lanesmith {

UserProgress::UserProgress() {
    Guard(maxMonsterUnlocked_.cell());
    Guard(weaponGrade_.cell());
    Guard(weaponEnhance_.cell());
}

// Both parameters are plain ints with the enhancement first, so swapped arguments would compile
// unnoticed.
void UserProgress::SetWeaponProgress(int enhance, int grade) {
    weaponEnhance_.Set(enhance);
    weaponGrade_.Set(grade);
    // Raised even when both values are unchanged, unlike the wallet's event.
    OnWeaponChange.Invoke();
}

void UserProgress::GetWeaponValue(int& enhance, int& grade) const {
    enhance = WeaponEnhance();
    grade = WeaponGrade();
}

bool UserProgress::operator==(const UserProgress& other) const {
    return MaxMonsterUnlocked() == other.MaxMonsterUnlocked() &&
           WeaponGrade() == other.WeaponGrade() && WeaponEnhance() == other.WeaponEnhance();
}

}  // namespace lanesmith
