#include "screens/PopupLeaderboard_LeaderboardUnit.h"

#include "data/BigNumbConversion.h"
#include "frame/ExtensionClass.h"
#include "platform/gui/Text.h"

namespace lanesmith {

std::string PopupLeaderboard_LeaderboardUnit::ShortName(std::string_view name) {
    std::size_t characters = 0, cut = name.size();
    for (std::size_t i = 0; i < name.size(); ++i) {
        if ((static_cast<unsigned char>(name[i]) & 0xC0) == 0x80) continue;
        if (characters++ == kNameCharacters) {
            cut = i;
            break;
        }
    }
    if (cut == name.size()) return std::string(name);
    return std::string(name.substr(0, cut)) + "\u2026";
}

void PopupLeaderboard_LeaderboardUnit::LoadData(const GameLeaderboard::Data& data,
                                                LeaderboardShow type) {
    if (!data.isValid) {
        SetActiveSelf(obj_content, false);
        return;
    }
    SetActiveSelf(obj_content, true);
    // A player who never wrote a name still has a row.
    if (text_name) text_name->SetText(data.name.empty() ? kNoName : ShortName(data.name));
    const double score = type == LeaderboardShow::MAX_COMBO   ? data.max_combo
                         : type == LeaderboardShow::EARN_GOLD ? data.earn_gold
                                                              : data.max_dps;
    if (text_score) text_score->SetText(BigNumbConversion::ConvertToString(score));
}

}  // namespace lanesmith
