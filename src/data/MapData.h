#pragma once
// One map: a name, the range of tiers (map levels) it is shown for, and the ids of its HUD
// icon and its backdrop image.
#include <string>

#include "data/BaseData.h"

namespace lanesmith {

struct MapData : BaseData {
    std::string Name;
    int MinLevel = 0;  // first tier, inclusive
    int MaxLevel = 0;  // last tier, inclusive
    std::string MapIcon;
    std::string MapImage;
};

}  // namespace lanesmith
