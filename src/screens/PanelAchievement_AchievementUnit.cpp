#include "screens/PanelAchievement_AchievementUnit.h"

#include <cmath>

#include "data/BigNumbConversion.h"
#include "data/InvariantNumber.h"
#include "frame/ExtensionClass.h"
#include "platform/engine/Object.h"
#include "platform/gui/Image.h"
#include "platform/gui/Text.h"

namespace lanesmith {
namespace {

// Counters count whole things, but play time grows by fractions of a second: the general
// form shows it in whole units, as the short form does below a thousand.
std::string Number(double value, bool isBigValue) {
    return isBigValue ? BigNumbConversion::ConvertToString(value)
                      : InvariantNumber::FormatGeneral(std::trunc(value));
}

}  // namespace

void PanelAchievement_AchievementUnit::SetLabel(std::string label) {
    if (text_acLabel) text_acLabel->SetText(std::move(label));
}

void PanelAchievement_AchievementUnit::SetDescription(std::string desc) {
    if (text_acDescription) text_acDescription->SetText(std::move(desc));
}

void PanelAchievement_AchievementUnit::SetProgress(double current, double maximum,
                                                   bool isBigValue) {
    const bool complete = maximum <= current;
    const double shown = complete ? maximum : current;
    if (text_progress)
        text_progress->SetText(Number(shown, isBigValue) + "/" + Number(maximum, isBigValue));
    if (image_progress)
        image_progress->SetFillAmount(complete ? 1.0f : static_cast<float>(current / maximum));
    if (obj_complete) SetActiveSelf(obj_complete, complete);
}

void PanelAchievement_AchievementUnit::ResetInstance() {
    SetActiveSelf(&gameObject(), true);
    transform().SetLocalScale({1, 1, 1});
}

}  // namespace lanesmith
