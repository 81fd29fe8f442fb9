#pragma once
// The achievements list of the navigation bar. Every opening rebuilds it from the
// achievement table and the record's tracking counters: one pooled row per table row, in
// file order, so progress made in a run shows the next time the panel opens. The panel
// keeps no state of its own.
//
// The rows stand `rowPitch` apart in the scroll view's content, which is sized to hold
// them; each opening starts at the top of the list.
#include "ui/OrderedPanel.h"

namespace lanesmith {

namespace engine {
class ScrollView;
}
class PanelAchievement_AchievementUnitFactory;

class PanelAchievement : public OrderedPanel {
public:
    PanelAchievement_AchievementUnitFactory* factory = nullptr;  // authored; root: the list
    engine::ScrollView* scrollView = nullptr;                    // authored
    float rowPitch = 160;                                        // authored, layout units
    float listPadding = 0;  // authored: space above the first row and below the last

    void OnPostInit() override;
    void OnPostOpen() override;
};

}  // namespace lanesmith
