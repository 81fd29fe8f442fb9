#pragma once
// The base hit points and gold of the monsters of one tier (ten monster levels). The
// combat scales them per monster; see MonsterDataDictionary for the tier of a level.
#include "data/BaseData.h"

namespace lanesmith {

struct MonsterData : BaseData {
    int Level = 0;  // the tier this row serves; the same value as Id
    double Hp = 0;
    double Gold = 0;
};

}  // namespace lanesmith
