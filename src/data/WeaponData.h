#pragma once
// One step of the weapon ladder: a grade and an enhancement level (+0 to +10), the damage
// of a sword hit with it, and the price and percent chance of the forge attempt that leads
// to it (unused on the first row, which no attempt leads to).
#include <string>

#include "data/BaseData.h"

namespace lanesmith {

struct WeaponData : BaseData {
    std::string Name;
    int Grade = 0;
    int Enhance = 0;
    double Damage = 0;
    double Gold = 0;
    float ChanceToAlchemy = 0;
    std::string ImageName;

    // The display name: the name, a space, "+" and the enhancement level ("Iron Sword +3").
    std::string WeaponName() const { return Name + " +" + std::to_string(Enhance); }
};

}  // namespace lanesmith
