#pragma once
// One online board at a time: its title, the five best players (place, name, score), and
// either the player's own value and place on the board (signed in) or the sign-in area.
// The arrows cycle through the boards; the board shown is kept between openings.
//
// Rows carry fixed places 1 to 5 from the top: the best record fills the top row, and a
// board with fewer than five records leaves its lowest rows empty (a board with none shows
// a line instead of the rows, and says so when the server cannot be reached). The popup follows the
// boards while it is open (a record that arrives shows at once) and shows the signed-in area as
// soon as a sign-in completes.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "services/GameLeaderboard.h"
#include "ui/Popup.h"

namespace lanesmith {

namespace engine {
class Object;
class Text;
}  // namespace engine
class PopupLeaderboard_LeaderboardUnit;

class PopupLeaderboard : public Popup {
public:
    std::array<PopupLeaderboard_LeaderboardUnit*, GameLeaderboard::kBoardSize> units{};  // authored
    std::array<std::string, GameLeaderboard::kBoardCount> headers;  // authored: titles
    engine::Text* text_header = nullptr;                            // authored
    engine::Text* text_myScore = nullptr;                           // authored
    engine::Text* text_myPlace = nullptr;       // authored: "#1,204" on this board
    engine::Object* obj_login = nullptr;        // authored: shown while signed in
    engine::Object* obj_notLogin = nullptr;     // authored: shown while signed out
    engine::Text* text_notLogin = nullptr;      // authored: the signed-out area's line
    engine::Object* obj_empty = nullptr;        // authored: replaces the rows of an empty board
    engine::Object* obj_unreachable = nullptr;  // authored: instead, when it cannot be reached
    LeaderboardShow cur_type = LeaderboardShow::MAX_DPS;

    static constexpr const char* kSignInPrompt = "Sign in to post your best scores";
    static constexpr const char* kSessionExpired = "Your session has expired, please sign in again";

    void NextLB();
    void PreviousLB();
    // The sign-in control.
    void Login();
    // The sign-out control of the signed-in area.
    void Logout();
    void RefreshLB();

    // "#1", "#1,204": a place with thousands separated by commas.
    static std::string FormatPlace(std::int64_t place);

protected:
    void OnPostInit() override;
    void OnPostShow() override;
    void Update(float dt) override;

private:
    void RequestPlace();

    // What the last refresh showed, so that Update refreshes only on a change.
    unsigned shownRevision_ = 0;
    bool shownLoggedIn_ = false;
    bool shownSigningIn_ = false;
    bool shownUnreachable_ = false;
    // Replies for an earlier board, or for a popup that has gone, are dropped.
    std::shared_ptr<int> placeRequest_ = std::make_shared<int>(0);
};

}  // namespace lanesmith
