#include "screens/PopupLeaderboard_LeaderboardUnit.h"

#include "data/BigNumbConversion.h"
#include "frame/ExtensionClass.h"
#include "platform/gui/Text.h"

namespace lanesmith {

void PopupLeaderboard_LeaderboardUnit::LoadData(const GameLeaderboard::Data& data,
                                                LeaderboardShow type) {
    if (!data.isValid) {
        SetActiveSelf(obj_content, false);
        return;
    }
    SetActiveSelf(obj_content, true);
    if (text_name) text_name->SetText(data.name);
    const double score = type == LeaderboardShow::MAX_COMBO   ? data.max_combo
                         : type == LeaderboardShow::EARN_GOLD ? data.earn_gold
                                                              : data.max_dps;
    if (text_score) text_score->SetText(BigNumbConversion::ConvertToString(score));
}

}  // namespace lanesmith
