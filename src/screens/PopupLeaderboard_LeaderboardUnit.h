#pragma once
// One row of the leaderboard popup: the player's name and the score (the row's place is
// part of its artwork, fixed).
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/engine/Component.h"
#include "services/GameLeaderboard.h"

namespace lanesmith {

namespace engine {
class Object;
class Text;
}  // namespace engine

class PopupLeaderboard_LeaderboardUnit : public engine::Component {
public:
    engine::Object* obj_content = nullptr;  // authored: what the row shows
    engine::Text* text_name = nullptr;      // authored
    engine::Text* text_score = nullptr;     // authored

    // Names longer than this many characters are cut, with an ellipsis, to fit the row.
    static constexpr std::size_t kNameCharacters = 12;
    static constexpr const char* kNoName = "(no name)";
    static std::string ShortName(std::string_view name);

    // Hides the content of an invalid record; otherwise shows the name and the board's
    // score in the short form of large numbers.
    void LoadData(const GameLeaderboard::Data& data, LeaderboardShow type);
};

}  // namespace lanesmith
