#pragma once
// One row of the leaderboard popup: the player's name and the score (the row's place is
// part of its artwork, fixed).
#include <functional>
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
    engine::Object* obj_vacant = nullptr;   // authored: shown instead when it has no record
    engine::Text* text_name = nullptr;      // authored
    engine::Text* text_score = nullptr;     // authored

    static constexpr const char* kNoName = "(no name)";
    // The name whole when `fits` takes it, else its longest start that fits with an
    // ellipsis after it (names are up to 24 characters, wide ones do not fit a row).
    static std::string ShortName(std::string_view name,
                                 const std::function<bool(std::string_view)>& fits);

    // Hides the content of an invalid record; otherwise shows the name, cut to the name
    // label's width at its smallest size, and the board's score in the short form of
    // large numbers.
    void LoadData(const GameLeaderboard::Data& data, LeaderboardShow type);
    // The record's value on that board.
    static double ScoreOf(const GameLeaderboard::Data& data, LeaderboardShow type);

private:
    std::string FittedName(std::string_view name) const;
};

}  // namespace lanesmith
