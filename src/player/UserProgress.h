#pragma once
// The weapon's progress: grade, enhancement level and a kept but unused monster mark.
// The plain setters raise nothing; SetWeaponProgress, the forge's one way to change the
// weapon, raises OnWeaponChange once both values are stored.
#include "frame/OnAction.h"
#include "player/SecuredValue.h"
#include "player/UserStats_Secured.h"

namespace lanesmith {

class UserProgress : public UserStats_Secured {
public:
    // All values 0 (UserStats::Default sets the grade to 1).
    UserProgress();

    int MaxMonsterUnlocked() const { return maxMonsterUnlocked_.Get(); }
    void SetMaxMonsterUnlocked(int value) { maxMonsterUnlocked_.Set(value); }
    int WeaponGrade() const { return weaponGrade_.Get(); }
    void SetWeaponGrade(int value) { weaponGrade_.Set(value); }
    int WeaponEnhance() const { return weaponEnhance_.Get(); }
    void SetWeaponEnhance(int value) { weaponEnhance_.Set(value); }

    // Stores the enhancement, then the grade, then raises OnWeaponChange.
    void SetWeaponProgress(int enhance, int grade);
    void GetWeaponValue(int& enhance, int& grade) const;

    // Equal stored values (listeners are not compared).
    bool operator==(const UserProgress& other) const;

    OnAction<> OnWeaponChange;

private:
    SecuredValue<int> maxMonsterUnlocked_{"progress.MaxMonsterUnlocked"};
    SecuredValue<int> weaponGrade_{"progress.WeaponGrade"};
    SecuredValue<int> weaponEnhance_{"progress.WeaponEnhance"};
};

}  // namespace lanesmith
