#pragma once
// One row of the achievements list, pooled by PanelAchievement_AchievementUnitFactory: the
// label ("[II] Boss Slayer"), the description of the goal being worked on, the progress
// text and bar, and the marker shown once the last goal is reached.
#include <string>

#include "frame/FactoryInstance.h"

namespace lanesmith {

namespace engine {
class Image;
class Object;
class Text;
}  // namespace engine

class PanelAchievement_AchievementUnit : public FactoryInstance {
public:
    engine::Text* text_acLabel = nullptr;        // authored
    engine::Text* text_acDescription = nullptr;  // authored
    engine::Text* text_progress = nullptr;       // authored
    engine::Image* image_progress = nullptr;     // authored, filled 0 to 1
    engine::Object* obj_complete = nullptr;      // authored

    void SetLabel(std::string label);
    void SetDescription(std::string desc);
    // "current/maximum" and the bar's fill; once `maximum` <= `current` the text reads
    // "maximum/maximum", the bar is full and the marker shows. Numbers are in the short
    // form when `isBigValue`, otherwise whole numbers in the general format.
    void SetProgress(double current, double maximum, bool isBigValue);

    // Shows the row at its normal scale.
    void ResetInstance() override;
};

}  // namespace lanesmith
