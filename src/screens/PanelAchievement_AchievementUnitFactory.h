#pragma once
#include "frame/Factory.h"
#include "screens/PanelAchievement_AchievementUnit.h"

namespace lanesmith {

// The pool of achievement rows; its root is the list's content.
class PanelAchievement_AchievementUnitFactory : public Factory<PanelAchievement_AchievementUnit> {};

}  // namespace lanesmith
