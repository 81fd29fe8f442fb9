/*
 * Rebuilds the achievements list on each opening, turning every table row and its tracking counter
 * into a pooled row placed below the one before.
 */
#include "screens/PanelAchievement.h"

#include <string>

#include "data/AchievementDataDictionary.h"
#include "data/Datas.h"
#include "data/RomanConvert.h"
#include "frame/ExtensionClass.h"
#include "platform/engine/Object.h"
#include "platform/gui/RectTransform.h"
#include "platform/gui/ScrollView.h"
#include "player/UserManager.h"
#include "screens/PanelAchievement_AchievementUnitFactory.h"

namespace lanesmith {

void PanelAchievement::OnPostInit() {
    if (factory) factory->Init();
}

void PanelAchievement::OnPostOpen() {
    const AchievementDataDictionary* table = Datas::Get<AchievementDataDictionary>();
    UserManager* users = UserManager::Find();
    // Leaving before ClearAll keeps the rows as they were when a source is absent.
    if (!factory || !table || !users) return;
    const UserTracking& tracking = users->Stats().Tracking();

    factory->ClearAll();
    float y = listPadding, bottom = listPadding;
    for (const AchievementData& row : table->Datas()) {
        PanelAchievement_AchievementUnit* unit = factory->GetInstance();
        const double current = tracking.GetValue(row.TrackKey);
        const AchievementProgress progress = row.GetProgress(current);
        unit->SetProgress(current, progress.maximum, row.IsBigValue);
        unit->SetLabel("[" + RomanConvert::Convert(progress.nextLevel) + "] " + row.Title);
        unit->SetDescription(row.FormatTarget(progress.nextLevel));
        if (auto* rect = unit->gameObject().GetComponent<engine::RectTransform>()) {
            // The position is that of the pivot, so the pivot's share of the height is added to
            // the row's top edge: a top of 160, height 140 and pivot 0.5 give 230.
            rect->anchoredPosition.y = y + rect->sizeDelta.y * rect->pivot.y;
            bottom = y + rect->sizeDelta.y;
        }
        y += rowPitch;
        SetActiveSelf(&unit->gameObject(), true);
    }
    if (scrollView) {
        // Uses the last row's lower edge, not `y`, which has already moved on by a full pitch.
        scrollView->SetContentHeight(bottom + listPadding);
        scrollView->ScrollToTop();
    }
}

}  // namespace lanesmith
