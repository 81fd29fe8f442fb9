#pragma once
// The three online leaderboards (best damage per second, best combo, gold earned): the
// five best records of each, kept up to date by live queries, and the player's own record,
// written every `updateFrequency` seconds of game time while signed in.
//
// Sign-in is a chain of two steps. First the player's account on the game server: the
// stored access token (OrvoManager) renewed with Authenticate is the silent sign-in; the
// interactive one shows the sign-in screen through `interactiveSignIn`, which the scene
// wires (this service cannot reach the screens). Then the server's sign-in exchange turns
// the access token into the user id, the display name and the database credential. Each
// step that waits on the network or on a token gives up after `signInTimeoutSeconds` of
// real time, so a sign-in always ends, clears `isLogin`, and can be tried again.
//
// One instance is used process-wide: the first component created registers itself; it
// initialises at its Start, or at the first Instance() call if that comes earlier, so the
// scene can set its fields right after creating it. Everything runs on the main thread:
// replies are read in this component's Update.
#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "frame/OnAction.h"
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"
#include "services/LeaderboardDatabase.h"
#include "services/LiveQuery.h"

namespace lanesmith {

namespace engine {
class Json;
}

// The boards, in the order the leaderboard popup cycles through them.
enum class LeaderboardShow { MAX_DPS = 0, MAX_COMBO = 1, EARN_GOLD = 2 };

class GameLeaderboard : public engine::Component {
public:
    static constexpr const char* kRoot = "qf_lb";
    static constexpr std::size_t kBoardSize = 5;
    static constexpr std::size_t kBoardCount = 3;

    // One record: also the JSON shape of a record in the database.
    struct Data {
        std::string name;
        std::string flag;  // accepted from the database; neither written nor shown
        double max_dps = 0;
        double max_combo = 0;
        double earn_gold = 0;
        bool isValid = false;  // holds a record of the latest query result
    };
    using Board = std::array<Data, kBoardSize>;
    struct User {
        std::string uid;
        std::string name;
    };
    // Shows the sign-in screen; the screen calls `done` once: true when the player signed
    // in (the access token is stored), false when they gave up.
    using InteractiveSignIn = std::function<void(std::function<void(bool signedIn)> done)>;
    using PlaceCallback = LeaderboardDatabase::PlaceCallback;

    // The field and tracked value behind each board ("max_dps" ...).
    static std::string_view FieldOf(LeaderboardShow board);
    // The instance in use: the registered one (initialised now if it has not been), else
    // the scene's component, registered and initialised; null when there is none.
    static GameLeaderboard* Instance();

    Board data_maxDps;
    Board data_maxCombo;
    Board data_earnGold;
    std::optional<User> user;
    bool isLogin = false;
    // The server refused the stored session at the silent sign-in (it expired, or the
    // account was signed in elsewhere since): the player must sign in again. Cleared by
    // the next sign-in that succeeds.
    bool sessionExpired = false;
    float updateFrequency = 10;  // setting: seconds of game time between two score posts
    float timer = 0;

    // Settings, read before initialisation.
    std::string databaseURL;  // empty: the game server's own address
    double signInTimeoutSeconds = 20;
    double requestTimeoutSeconds = 20;
    double reconnectFirstSeconds = 1;
    double reconnectMaxSeconds = 60;
    InteractiveSignIn interactiveSignIn;

    // Raised after a live query changed a board (the board that changed).
    OnAction<LeaderboardShow> onBoardChanged;
    // Raised when a sign-in routine has ended, signed in or not.
    OnAction<> onSignInEnded;

    bool IsUserLoggedIn() const { return user.has_value(); }
    Board& BoardOf(LeaderboardShow board);
    // Grows each time a live query changes the board.
    unsigned BoardRevision(LeaderboardShow board) const {
        return revisions_[static_cast<std::size_t>(board)];
    }
    // The board's live query has no working stream (the server cannot be reached, or
    // refuses it); false while the first attempt still waits for its answer.
    bool IsBoardUnreachable(LeaderboardShow board) const {
        const auto& query = queries_[static_cast<std::size_t>(board)];
        return query && query->failed();
    }
    // Starts the interactive sign-in unless signed in or a sign-in is running.
    void CheckLogin();
    // Ends the session: forgets the stored token and user name (the next start signs in
    // nobody), and a sign-in still running ends signed out.
    void SignOut();
    // Writes the player's record now (when signed in) and restarts the interval.
    void AutoPostScore();
    // The player's place on `board` (none when signed out).
    void FetchPlace(LeaderboardShow board, PlaceCallback callback);
    // Applies one query result to `board`: an error keeps it; otherwise the records go,
    // in the order given, into slots 0 upward (the last kBoardSize when more came), and
    // every other slot is marked invalid.
    static void ApplyQueryUpdate(Board& board, const LiveQuery::Update& update);
    // One record from its JSON object; false for anything else.
    static bool ReadData(const engine::Json& json, Data& out);

    bool initialised() const { return database_ != nullptr; }
    LiveQuery* query(LeaderboardShow board) {
        return queries_[static_cast<std::size_t>(board)].get();
    }

    ~GameLeaderboard() override;

protected:
    void Awake() override;
    void Start() override;
    void Update(float dt) override;
    void OnDestroy() override;

private:
    struct SignInReport;
    void OnInit();
    engine::Routine SilentLogin();
    engine::Routine LoginCour();
    engine::Routine SignInChain(bool interactive);
    void StartSilentAuthentication(const std::shared_ptr<SignInReport>& report);
    void PostValue(std::string_view field, std::string json);

    std::unique_ptr<LeaderboardDatabase> database_;
    std::array<std::unique_ptr<LiveQuery>, kBoardCount> queries_;
    std::array<unsigned, kBoardCount> revisions_{};
    std::string credential_;
    double credentialExpiresAt_ = 0;  // real time
    unsigned session_ = 0;            // grows at each sign-out
};

}  // namespace lanesmith
