#include "screens/PopupLeaderboard.h"

#include <algorithm>
#include <cassert>
#include <vector>

#include "data/BigNumbConversion.h"
#include "frame/ExtensionClass.h"
#include "platform/gui/Text.h"
#include "player/UserManager.h"
#include "screens/PopupLeaderboard_LeaderboardUnit.h"

namespace lanesmith {

namespace {

double TrackedValue(LeaderboardShow board) {
    UserManager* users = UserManager::Find();
    return users ? users->Stats().Tracking().GetValue(GameLeaderboard::FieldOf(board)) : 0;
}

}  // namespace

std::string PopupLeaderboard::FormatPlace(std::int64_t place) {
    std::string digits = std::to_string(place < 0 ? -place : place);
    // Commas go in from the right, so the positions still to come do not shift: 1234567 gets one
    // at 4, then at 1, and becomes 1,234,567. Stopping at 0 keeps 123 free of a leading comma.
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), ",");
    return (place < 0 ? "#-" : "#") + digits;
}

void PopupLeaderboard::OnPostInit() {
    // The board's texts are written without asking: checked once, here.
    assert(text_header && text_myScore && text_myPlace && text_notLogin &&
           "PopupLeaderboard: the scene must wire the header, the own score and place, and "
           "the signed-out line");
}

void PopupLeaderboard::OnPostShow() {
    RefreshLB();
    // The rows are drawn from what is already held; later changes reach them through Update.
    if (GameLeaderboard* leaderboard = GameLeaderboard::Instance()) leaderboard->AutoPostScore();
}

void PopupLeaderboard::NextLB() {
    cur_type = static_cast<LeaderboardShow>((static_cast<int>(cur_type) + 1) % 3);
    RefreshLB();
}

void PopupLeaderboard::PreviousLB() {
    // Adding 2 modulo 3 steps back by one: board 0 becomes 2, where subtracting 1 would give -1
    // and index `headers` out of range.
    cur_type = static_cast<LeaderboardShow>((static_cast<int>(cur_type) + 2) % 3);
    RefreshLB();
}

void PopupLeaderboard::Login() {
    if (GameLeaderboard* leaderboard = GameLeaderboard::Instance()) leaderboard->CheckLogin();
    // Hidden at once; the next refresh sets the area again from the sign-in state.
    SetActiveSelf(obj_notLogin, false);
}

void PopupLeaderboard::Logout() {
    if (GameLeaderboard* leaderboard = GameLeaderboard::Instance()) leaderboard->SignOut();
    RefreshLB();
}

void PopupLeaderboard::RefreshLB() {
    text_header->SetText(headers[static_cast<std::size_t>(cur_type)]);
    GameLeaderboard* leaderboard = GameLeaderboard::Instance();

    // Valid records in slot order (ascending), so the best is the last.
    std::vector<const GameLeaderboard::Data*> records;
    if (leaderboard)
        for (const GameLeaderboard::Data& data : leaderboard->BoardOf(cur_type))
            // A record of nothing on this board (a player who only signed in) takes no place.
            if (data.isValid && PopupLeaderboard_LeaderboardUnit::ScoreOf(data, cur_type) > 0)
                records.push_back(&data);
    static const GameLeaderboard::Data kEmpty;
    // An empty board the server could not send is not an empty board.
    const bool unreachable = leaderboard && leaderboard->IsBoardUnreachable(cur_type);
    shownUnreachable_ = unreachable;
    SetActiveSelf(obj_empty, records.empty() && !unreachable);
    SetActiveSelf(obj_unreachable, records.empty() && unreachable);
    for (std::size_t row = 0; row < units.size(); ++row) {
        if (!units[row]) continue;
        SetActiveSelf(&units[row]->gameObject(), !records.empty());
        const GameLeaderboard::Data& data =
            row < records.size() ? *records[records.size() - 1 - row] : kEmpty;
        units[row]->LoadData(data, cur_type);
    }

    const bool loggedIn = leaderboard && leaderboard->IsUserLoggedIn();
    const bool signingIn = leaderboard && leaderboard->isLogin;
    shownRevision_ = leaderboard ? leaderboard->BoardRevision(cur_type) : 0;
    shownLoggedIn_ = loggedIn;
    shownSigningIn_ = signingIn;
    SetActiveSelf(obj_login, loggedIn);
    // While a sign-in runs neither area shows: the result decides.
    SetActiveSelf(obj_notLogin, !loggedIn && !signingIn);
    text_notLogin->SetText(leaderboard && leaderboard->sessionExpired ? kSessionExpired
                                                                      : kSignInPrompt);
    if (loggedIn) {
        text_myScore->SetText(BigNumbConversion::ConvertToString(TrackedValue(cur_type)));
        RequestPlace();
    }
}

void PopupLeaderboard::RequestPlace() {
    text_myPlace->SetText("");
    GameLeaderboard* leaderboard = GameLeaderboard::Instance();
    if (!leaderboard) return;
    const int request = ++*placeRequest_;
    std::weak_ptr<int> current = placeRequest_;
    engine::Text* label = text_myPlace;
    engine::Text* score = text_myScore;
    const double tracked = TrackedValue(cur_type);
    leaderboard->FetchPlace(
        cur_type, [current, request, label, score, tracked](const auto& answer) {
            const auto alive = current.lock();
            if (!alive || *alive != request) return;
            const auto& place = answer.place;
            // "Not yet" only when the server said the board holds no record of the player.
            label->SetText(place          ? FormatPlace(place->rank)
                           : answer.known ? "not yet"
                                          : "can't fetch now");
            // The place is the server's record's: the best shown beside it is that record
            // too (this machine's may be behind, after a sign-in elsewhere or a fresh start).
            if (place)
                score->SetText(BigNumbConversion::ConvertToString(std::max(tracked, place->value)));
        });
}

void PopupLeaderboard::Update(float /*dt*/) {
    GameLeaderboard* leaderboard = GameLeaderboard::Instance();
    if (!leaderboard) return;
    // RefreshLB stores all four values again, so one change causes one redraw. While signed in
    // each redraw also asks for the place, so a value not stored there would send a request every
    // frame.
    if (leaderboard->BoardRevision(cur_type) != shownRevision_ ||
        leaderboard->IsUserLoggedIn() != shownLoggedIn_ ||
        leaderboard->isLogin != shownSigningIn_ ||
        leaderboard->IsBoardUnreachable(cur_type) != shownUnreachable_)
        RefreshLB();
}

}  // namespace lanesmith
