/*
 * Keeps three score boards current from a remote database and writes the signed-in player's own
 * scores to it. OnInit creates the database client and one live query per board; Update then polls
 * the client, ticks the queries and counts down to the next post. Signing in is a coroutine that
 * first authenticates the account, then exchanges its token for a database credential, which posts
 * use until it expires. An expired or rejected credential leads back into the silent form of that
 * coroutine. isLogin marks a running sign-in, and session_ lets SignOut cancel the result of one.
 */
#include "services/GameLeaderboard.h"

#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/net/Json.h"
#include "player/UserManager.h"
#include "services/OrvoGameConfiguration.h"
#include "services/OrvoManager.h"

namespace lanesmith {

using engine::Log;

namespace {

// The one component in charge. It is cleared only by the component it points to, so destroying a
// duplicate leaves it alone.
GameLeaderboard* registered = nullptr;

constexpr LeaderboardShow kBoards[] = {LeaderboardShow::MAX_DPS, LeaderboardShow::MAX_COMBO,
                                       LeaderboardShow::EARN_GOLD};

// Writes the player's record: refused when the credential is unknown or expired.
constexpr long kUnauthorised = 401;
// Writes in flight beyond which a post is skipped: a server that stopped answering would
// otherwise collect a pile of them until their time limits run out.
constexpr int kMaxPendingWrites = 12;

double Now() {
    return engine::Time::realtimeSinceStartup();
}

}  // namespace

// What a sign-in step reports back; callbacks write here, never into the component, which
// may be gone by the time they run.
struct GameLeaderboard::SignInReport {
    bool done = false;
    bool ok = false;
    bool refused = false;  // the server answered, and said no
    LeaderboardDatabase::SignInResult exchange;
};

// The same string is the field a board is queried by, the member ReadData looks for and the key of
// the player's tracked value, so the three have to change together.
std::string_view GameLeaderboard::FieldOf(LeaderboardShow board) {
    switch (board) {
        case LeaderboardShow::MAX_COMBO:
            return "max_combo";
        case LeaderboardShow::EARN_GOLD:
            return "earn_gold";
        case LeaderboardShow::MAX_DPS:
        default:
            return "max_dps";
    }
}

GameLeaderboard* GameLeaderboard::Instance() {
    if (!registered) {
        // Without a running engine there is no scene to search.
        if (!engine::Engine::HasCurrent()) return nullptr;
        registered = engine::Scene::FindObjectOfType<GameLeaderboard>();
    }
    // A caller may get here before Start has run, so the component is initialised on demand; Start
    // then sees that and does not do it twice.
    if (registered && !registered->initialised()) registered->OnInit();
    return registered;
}

GameLeaderboard::~GameLeaderboard() {
    if (registered == this) registered = nullptr;
}

void GameLeaderboard::Awake() {
    // A second component does nothing.
    if (!registered) registered = this;
}

void GameLeaderboard::Start() {
    if (registered == this && !initialised()) OnInit();
}

void GameLeaderboard::OnDestroy() {
    if (registered == this) registered = nullptr;
}

GameLeaderboard::Board& GameLeaderboard::BoardOf(LeaderboardShow board) {
    switch (board) {
        case LeaderboardShow::MAX_COMBO:
            return data_maxCombo;
        case LeaderboardShow::EARN_GOLD:
            return data_earnGold;
        case LeaderboardShow::MAX_DPS:
        default:
            return data_maxDps;
    }
}

void GameLeaderboard::OnInit() {
    for (LeaderboardShow board : kBoards) BoardOf(board).fill(Data{});

    engine::HttpClient::Options options;
    options.timeoutSeconds = requestTimeoutSeconds;
    options.maxBodyBytes = 1u << 20;
    // A URL set on the component takes precedence over the one in the game configuration.
    std::string base =
        databaseURL.empty() ? OrvoGameConfiguration::GetInstance().domainURL : databaseURL;
    // Has to exist before the loop below, which hands its HTTP client and query URLs to the live
    // queries.
    database_ = std::make_unique<LeaderboardDatabase>(std::move(base), options);

    for (LeaderboardShow board : kBoards) {
        auto& query = queries_[static_cast<std::size_t>(board)];
        query = std::make_unique<LiveQuery>(
            database_->http(), database_->QueryURL(kRoot, FieldOf(board), kBoardSize),
            [this, board](const LiveQuery::Update& update) {
                if (update.error) return;  // the board keeps what it had
                ApplyQueryUpdate(BoardOf(board), update);
                // Raised before the event, so a listener that compares revisions already sees the
                // new one.
                ++revisions_[static_cast<std::size_t>(board)];
                onBoardChanged.Invoke(board);
            },
            ReconnectBackoff(reconnectFirstSeconds, reconnectMaxSeconds));
        query->Start(Now());
    }
    if (isActiveAndEnabled()) StartRoutine(SilentLogin());
}

// Fills out only on success: anything but a JSON object returns false and leaves it as it was.
bool GameLeaderboard::ReadData(const engine::Json& json, Data& out) {
    if (!json.IsObject()) return false;
    Data data;
    // A member of the wrong kind spoils only itself: the rest of the record still shows.
    json.ReadField("name", data.name);
    json.ReadField("flag", data.flag);
    json.ReadField("max_dps", data.max_dps);
    json.ReadField("max_combo", data.max_combo);
    json.ReadField("earn_gold", data.earn_gold);
    out = std::move(data);
    return true;
}

void GameLeaderboard::ApplyQueryUpdate(Board& board, const LiveQuery::Update& update) {
    if (update.error) return;
    // Rows are marked invalid, not erased. If five were shown and three arrive, slots 3 and 4 keep
    // their old data but no longer count.
    for (Data& data : board) data.isValid = false;
    const std::size_t count = update.children.size();
    // Keeps the last kBoardSize children. With a board of 10, for example, 12 children would start
    // at index 2.
    const std::size_t first = count > kBoardSize ? count - kBoardSize : 0;
    std::size_t slot = 0;
    for (std::size_t i = first; i < count && slot < kBoardSize; ++i) {
        Data data;
        // A child that cannot be read takes no slot, so the valid rows stay together from slot 0.
        if (!ReadData(update.children[i], data)) continue;
        data.isValid = true;
        board[slot++] = std::move(data);
    }
}

void GameLeaderboard::Update(float dt) {
    if (!initialised()) return;
    database_->Poll();
    const double now = Now();
    for (auto& query : queries_) query->Tick(now);
    timer -= dt;
    if (timer < 0) AutoPostScore();
}

void GameLeaderboard::CheckLogin() {
    // Does nothing when a player is signed in or a sign-in is running, so repeated calls do not
    // start a second chain.
    if (user || isLogin || !isActiveAndEnabled()) return;
    StartRoutine(LoginCour());
}

void GameLeaderboard::SignOut() {
    // A sign-in that is still waiting compares this with the number it started with and drops its
    // result, so it cannot bring the player back.
    ++session_;
    OrvoManager::Instance().ClearAll();
    user.reset();
    credential_.clear();
    credentialExpiresAt_ = 0;
    sessionExpired = false;
}

engine::Routine GameLeaderboard::SilentLogin() {
    engine::Routine chain = SignInChain(false);
    co_await chain;
}

engine::Routine GameLeaderboard::LoginCour() {
    engine::Routine chain = SignInChain(true);
    co_await chain;
}

void GameLeaderboard::StartSilentAuthentication(const std::shared_ptr<SignInReport>& report) {
    OrvoManager& orvo = OrvoManager::Instance();
    if (!orvo.IsTokenLoaded()) {
        report->done = true;  // no account on this machine yet: nothing to sign in with
        return;
    }
    orvo.Authenticate([report](const NetworkMsg_Authenticate& reply) {
        report->done = true;
        report->ok = reply.isSuccess;
        // A transport failure is not a refusal. Only a real no from the server may mark the
        // session as expired further on.
        report->refused = !reply.isSuccess && reply.error != OrvoManager::kTransportFailure;
    });
}

// Runs the whole sign-in: account step, wait for the token, exchange for a credential, then the
// bookkeeping that every outcome passes through. The two forms differ only in how the account step
// is answered and in what a failure reports.
engine::Routine GameLeaderboard::SignInChain(bool interactive) {
    isLogin = true;
    const unsigned session = session_;
    // Shared with the callback, so an answer that comes after the time limit still has somewhere
    // valid to write.
    auto report = std::make_shared<SignInReport>();
    if (interactive) {
        if (interactiveSignIn)
            interactiveSignIn([report](bool signedIn) {
                report->ok = signedIn;
                report->done = true;
            });
        else
            report->done = true;
    } else {
        StartSilentAuthentication(report);
    }
    // The player takes as long as they like on the sign-in screen; every other step has
    // its time limit from here on.
    if (interactive) {
        engine::WaitFor answered = engine::Wait::Until([report] { return report->done; });
        co_await answered;
    }
    // Taken after the player's answer, so time spent on the sign-in screen does not use up the
    // limit. The token wait below shares this deadline.
    double deadline = Now() + signInTimeoutSeconds;
    engine::WaitFor authenticated =
        engine::Wait::Until([report, deadline] { return report->done || Now() >= deadline; });
    co_await authenticated;

    // The identity token: the access token the account step stored.
    OrvoManager& orvo = OrvoManager::Instance();
    engine::WaitFor tokenReady = engine::Wait::Until(
        [&orvo, deadline] { return orvo.IsTokenLoaded() || Now() >= deadline; });
    if (report->ok) co_await tokenReady;

    bool signedIn = false;
    if (report->ok && orvo.IsTokenLoaded()) {
        auto exchange = std::make_shared<SignInReport>();
        database_->SignIn(orvo.Token(), [exchange](const LeaderboardDatabase::SignInResult& r) {
            exchange->exchange = r;
            exchange->done = true;
        });
        // The exchange gets a full time limit of its own, whatever the account step used.
        deadline = Now() + signInTimeoutSeconds;
        engine::WaitFor exchanged = engine::Wait::Until(
            [exchange, deadline] { return exchange->done || Now() >= deadline; });
        co_await exchanged;
        if (session != session_) {
            Log::Info("Leaderboard: signed out while signing in");
        } else if (exchange->done && exchange->exchange.ok) {
            user = User{exchange->exchange.uid, exchange->exchange.name};
            credential_ = exchange->exchange.credential;
            // Turned into a point on the local real-time clock, which AutoPostScore compares with
            // directly.
            credentialExpiresAt_ = Now() + exchange->exchange.expiresInSeconds;
            signedIn = true;
        } else {
            Log::Warning("Leaderboard: sign-in failed: " +
                         (exchange->done ? exchange->exchange.error : std::string("no answer")));
        }
    } else if (interactive || orvo.IsTokenLoaded()) {
        Log::Warning(report->done ? "Leaderboard: the account sign-in did not succeed"
                                  : "Leaderboard: the account sign-in gave no answer in time");
    }
    // Success clears the mark and a refused silent sign-in sets it. A timeout, a transport failure
    // or a failed interactive attempt leaves it as it was.
    if (signedIn)
        sessionExpired = false;
    else if (!interactive && report->refused)
        sessionExpired = true;
    // This also drops a player from an earlier sign-in when a renewal fails, and posting then
    // stops until a sign-in succeeds.
    if (!signedIn) {
        user.reset();
        credential_.clear();
    }
    // Cleared before the event below, so a listener may call CheckLogin and start a new attempt.
    isLogin = false;
    // A new sign-in shows the player on the boards at once, not an interval later.
    if (signedIn) AutoPostScore();
    onSignInEnded.Invoke();
}

void GameLeaderboard::AutoPostScore() {
    // Reset before any early return, so a post that cannot go out is tried again after an interval
    // and not on every frame.
    timer = updateFrequency;
    if (!user || !initialised()) return;
    // An expired credential is renewed first, silently; the next post writes again.
    if (Now() >= credentialExpiresAt_) {
        // When the renewal succeeds, the chain itself calls back here and the scores go out then.
        if (!isLogin && isActiveAndEnabled()) StartRoutine(SilentLogin());
        return;
    }
    // Checked once per round, and a round writes up to four values: the name and three scores.
    // With 12 in flight it still runs and may leave 16; with 13 it is skipped.
    if (database_->pendingWrites() > kMaxPendingWrites) return;
    UserManager* users = UserManager::Find();
    if (!users) return;
    const UserTracking& tracking = users->Stats().Tracking();
    PostValue("name", engine::Json::Quote(user->name));
    for (LeaderboardShow board : kBoards) {
        const std::string_view field = FieldOf(board);
        // A value that gives no JSON number is left out, and the other fields are still written.
        if (auto number = engine::Json::Number(tracking.GetValue(field))) PostValue(field, *number);
    }
}

void GameLeaderboard::PostValue(std::string_view field, std::string json) {
    // Each field is a write of its own under the player's id, so one that fails does not hold back
    // the others.
    database_->SetValue(
        {kRoot, user->uid, field}, std::move(json), credential_, [this](long status) {
            // The server no longer takes the credential: sign in again.
            if (status == kUnauthorised && user && !isLogin && isActiveAndEnabled()) {
                // Zero counts as expired, so AutoPostScore will not use this credential again. The
                // test of isLogin keeps several rejected writes from starting a chain each while
                // one is running.
                credentialExpiresAt_ = 0;
                StartRoutine(SilentLogin());
            }
        });
}

void GameLeaderboard::FetchPlace(LeaderboardShow board, PlaceCallback callback) {
    if (!user || !initialised()) {
        // The caller is answered at once with an empty result, so it is not left waiting when
        // nobody is signed in.
        if (callback) callback({});
        return;
    }
    database_->FetchPlace(kRoot, FieldOf(board), user->uid, std::move(callback));
}

}  // namespace lanesmith
