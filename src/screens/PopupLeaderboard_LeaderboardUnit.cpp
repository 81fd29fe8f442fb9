/*
 * Fills one leaderboard row from a record. LoadData switches between the vacant and the content
 * object, then writes the name and score into labels that may each be missing. A name goes through
 * FittedName, which supplies the width test, to ShortName, which does the cutting. The number for
 * the shown board comes from ScoreOf.
 */
#include "screens/PopupLeaderboard_LeaderboardUnit.h"

#include "data/BigNumbConversion.h"
#include "frame/ExtensionClass.h"
#include "platform/engine/Engine.h"
#include "platform/gui/GuiLayout.h"
#include "platform/gui/Text.h"

namespace lanesmith {

std::string PopupLeaderboard_LeaderboardUnit::ShortName(
    std::string_view name, const std::function<bool(std::string_view)>& fits) {
    if (fits(name)) return std::string(name);
    // Drop whole characters from the end until the rest and the ellipsis fit.
    std::size_t cut = name.size();
    while (cut > 0) {
        // Steps back over UTF-8 continuation bytes (10xxxxxx) so that a cut never splits a
        // character: for the bytes 6E C3 A9, cut goes 3, 2, 1 and leaves 6E before the ellipsis.
        do --cut;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80);
        std::string shortened = std::string(name.substr(0, cut)) + "\u2026";
        // At cut 0 the bare ellipsis is returned even if it does not fit.
        if (cut == 0 || fits(shortened)) return shortened;
    }
    return "\u2026";
}

void PopupLeaderboard_LeaderboardUnit::LoadData(const GameLeaderboard::Data& data,
                                                LeaderboardShow type) {
    SetActiveSelf(obj_vacant, !data.isValid);
    SetActiveSelf(obj_content, data.isValid);
    if (!data.isValid) return;
    // A player who never wrote a name still has a row.
    if (text_name) text_name->SetText(data.name.empty() ? kNoName : FittedName(data.name));
    if (text_score) text_score->SetText(BigNumbConversion::ConvertToString(ScoreOf(data, type)));
}

double PopupLeaderboard_LeaderboardUnit::ScoreOf(const GameLeaderboard::Data& data,
                                                 LeaderboardShow type) {
    // A board other than these two reads max_dps.
    return type == LeaderboardShow::MAX_COMBO   ? data.max_combo
           : type == LeaderboardShow::EARN_GOLD ? data.earn_gold
                                                : data.max_dps;
}

// Needs text_name to be set; LoadData checks it before calling.
std::string PopupLeaderboard_LeaderboardUnit::FittedName(std::string_view name) const {
    // The label shrinks down to its smallest size before anything is cut.
    const int size =
        text_name->minFontSize() > 0 ? text_name->minFontSize() : text_name->fontSize();
    const bool bold = text_name->bold();
    const float room = engine::GuiLayout::RectOf(text_name->gameObject()).width;
    engine::Backend& backend = engine::Engine::Current().backend();
    return ShortName(name, [&](std::string_view shown) {
        return backend.MeasureText(shown, size, bold) <= room;
    });
}

}  // namespace lanesmith
