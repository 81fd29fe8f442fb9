/*
 * Drives the leaderboard component frame by frame against an in-process fake server and checks its
 * boards, sign-in and score posts. The first tests call static functions and the backoff directly
 * with made-up data; those on the fixture create the component with Make, pump frames until a
 * condition holds, and compare its state with what the server recorded. Scores go from the user's
 * tracking through a post into the server's records, and records come back to the boards through
 * live queries. Answers arrive at no fixed frame, so a test reads a counter or revision before the
 * action and then waits for it to move.
 */
#include "services/GameLeaderboard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "frame/GameSystem.h"
#include "frame/Managers.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/net/Json.h"
#include "player/UserManager.h"
#include "services/FakeLeaderboardServer.h"
#include "services/OrvoGameConfiguration.h"
#include "services/OrvoManager.h"
#include "services/ServiceTestSupport.h"

namespace lanesmith {
namespace {

using testing::FakeLeaderboardServer;
using testing::LogCapture;
using testing::PumpUntil;
using Record = FakeLeaderboardServer::Record;

// Skips invalid slots wherever they stand, so the names alone do not show a gap between valid
// ones; the first board test checks the remaining slots separately.
std::vector<std::string> ValidNames(const GameLeaderboard::Board& board) {
    std::vector<std::string> names;
    for (const auto& data : board)
        if (data.isValid) names.push_back(data.name);
    return names;
}

// The defaults put a record on the other two boards as well, where a missing value would leave it
// out.
Record MakeRecord(const std::string& name, double dps, double combo = 1, double gold = 1) {
    return {name, {{"max_dps", dps}, {"max_combo", combo}, {"earn_gold", gold}}};
}

class GameLeaderboardTest : public ::testing::Test {
protected:
    // The server is a member and already listening here, so its address can go into the
    // configuration before the component under test is created. The user manager is entered in the
    // managers' list, and the managers in the system, before StartSystem runs.
    void SetUp() override {
        OrvoGameConfiguration::SetInstance({server.url(), "orvo/ping", "lanesmith"});
        OrvoManager::Instance().SetRequestTimeout(5);
        engine::Object* game = engine::Object::Create("GameSystem");
        auto* managers = game->AddComponent<Managers>();
        users = game->AddComponent<UserManager>();
        managers->managers = {users};
        auto* system = game->AddComponent<GameSystem>();
        system->manager = managers;
        system->StartSystem();
    }
    // The configuration names this test's server, which is about to go away, so it must not stay
    // for the next test.
    void TearDown() override { OrvoGameConfiguration::ResetInstance(); }

    GameLeaderboard* Make() {
        auto* lb = engine::Object::Create("GameLeaderboard")->AddComponent<GameLeaderboard>();
        lb->updateFrequency = 2;
        lb->signInTimeoutSeconds = 1;
        lb->requestTimeoutSeconds = 5;
        // Stands in for the login screen: it counts how often it is shown and keeps the callback,
        // so the test decides when, and with what answer, the player finishes.
        lb->interactiveSignIn = [this](std::function<void(bool)> done) {
            ++interactiveShown;
            pendingDone = std::move(done);
        };
        return lb;
    }
    // An account whose token is stored on this machine: the silent sign-in finds it.
    void StoreAccount(const std::string& name) {
        OrvoManager::Instance().SetToken(server.AddAccount(name, "pw-" + name));
    }
    // Tells only that no sign-in is running any more, not that it succeeded, so callers check
    // IsUserLoggedIn afterwards. The initialised() part keeps it from being true before the
    // component has got going.
    bool SignInEnds(GameLeaderboard* lb) {
        return PumpUntil(harness, [lb] { return lb->initialised() && !lb->isLogin; });
    }
    UserTracking& Tracking() { return users->Stats().Tracking(); }

    testing::EngineHarness harness;
    FakeLeaderboardServer server;
    UserManager* users = nullptr;
    int interactiveShown = 0;
    std::function<void(bool)> pendingDone;
};

TEST(GameLeaderboardBoards, QueryResultsFillSlotsFromZeroAscending) {
    struct Case {
        const char* name;
        const char* result;  // the children as the server sends them; null: an error
        std::vector<std::string> valid;
    };
    const Case cases[] = {
        {"empty", "[]", {}},
        {"three records",
         R"([{"name":"c","max_dps":1},{"name":"b","max_dps":2},{"name":"a","max_dps":3}])",
         {"c", "b", "a"}},
        {"more than five keep the five largest",
         R"([{"name":"1"},{"name":"2"},{"name":"3"},{"name":"4"},{"name":"5"},{"name":"6"},{"name":"7"}])",
         {"3", "4", "5", "6", "7"}},
        {"a child that is not a record is skipped", R"([{"name":"x"},7,{"name":"y"}])", {"x", "y"}},
        {"an error keeps the board", nullptr, {"old0", "old1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameLeaderboard::Board board;
        // The old entries tell the outcomes apart: an empty result must clear them, while an error
        // must leave them standing.
        board[0] = {"old0", "", 1, 1, 1, true};
        board[1] = {"old1", "", 2, 2, 2, true};
        LiveQuery::Update update;
        if (c.result)
            update.children = engine::Json::Parse(c.result)->Elements();
        else
            update.error = true;
        GameLeaderboard::ApplyQueryUpdate(board, update);
        EXPECT_EQ(ValidNames(board), c.valid);
        // Valid records come first, the rest are all invalid.
        for (std::size_t i = c.valid.size(); i < board.size(); ++i) EXPECT_FALSE(board[i].isValid);
    }
}

TEST(GameLeaderboardBoards, ARecordWithAMemberOfTheWrongKindStillShows) {
    GameLeaderboard::Data data;
    // The text in max_dps does not fail the whole record: that member keeps its 0, and the members
    // around it are still read.
    ASSERT_TRUE(GameLeaderboard::ReadData(
        *engine::Json::Parse(R"({"name":"ann","max_dps":"lots","earn_gold":5e6,"flag":"x"})"),
        data));
    EXPECT_EQ(data.name, "ann");
    EXPECT_EQ(data.max_dps, 0);
    EXPECT_EQ(data.earn_gold, 5e6);
    EXPECT_EQ(data.flag, "x");
}

TEST(ReconnectBackoffTest, DoublesFromOneSecondToSixtyWithJitterAndStartsAgainAfterSuccess) {
    double unit = 0;
    // The test supplies the number behind the jitter. At 0 nothing is taken off, so the plain
    // doubling shows: after 32 comes 64, held at the limit of 60.
    ReconnectBackoff backoff(1, 60, [&] { return unit; });
    std::vector<double> delays;
    for (int i = 0; i < 8; ++i) delays.push_back(backoff.NextDelay());
    EXPECT_EQ(delays, (std::vector<double>{1, 2, 4, 8, 16, 32, 60, 60}));
    unit = 0.999999;  // the most a pause is shortened: a quarter
    // Nearly a quarter of 60 is taken off, which leaves 45; after the reset the same share of one
    // second leaves 0.75.
    EXPECT_NEAR(backoff.NextDelay(), 45, 1e-3);
    backoff.Reset();
    EXPECT_NEAR(backoff.NextDelay(), 0.75, 1e-3);
}

TEST_F(GameLeaderboardTest, SignedOutThePerFramePostOnlyRestartsTheCountdown) {
    GameLeaderboard* lb = Make();
    ASSERT_TRUE(SignInEnds(lb));  // no account on this machine: signed out at once
    EXPECT_FALSE(lb->IsUserLoggedIn());
    // There is a score to post, so the zero puts below come from being signed out and not from
    // having nothing to send.
    Tracking().SetValue("max_dps", 50);
    harness.AdvanceSeconds(5);  // two intervals
    EXPECT_GT(lb->timer, 0);
    EXPECT_LE(lb->timer, lb->updateFrequency);
    EXPECT_EQ(server.puts(), 0);
    EXPECT_EQ(server.signIns(), 0);
}

TEST_F(GameLeaderboardTest, TheLiveQueryFillsTheBoardsAndASixthRecordReplacesTheFifth) {
    // Damage rises with i while combo falls, so the two boards must come out in opposite order; a
    // board filled from the wrong field would show.
    for (int i = 1; i <= 5; ++i)
        server.SetRecord("u" + std::to_string(i),
                         MakeRecord("p" + std::to_string(i), i * 10, 6 - i));
    GameLeaderboard* lb = Make();
    ASSERT_TRUE(PumpUntil(harness, [&] {
        return ValidNames(lb->data_maxDps).size() == 5 && ValidNames(lb->data_maxCombo).size() == 5;
    }));
    EXPECT_EQ(ValidNames(lb->data_maxDps),
              (std::vector<std::string>{"p1", "p2", "p3", "p4", "p5"}));
    EXPECT_EQ(ValidNames(lb->data_maxCombo),
              (std::vector<std::string>{"p5", "p4", "p3", "p2", "p1"}));
    // Slots ascend, so the best record is in the last one.
    EXPECT_EQ(lb->data_maxDps[4].max_dps, 50);

    // Read before the record is set, or the update could arrive first and the wait would then look
    // for a further one. The new 15 goes in below 20, so the ascending board starts with p6 and p1
    // with its 10 is gone.
    const unsigned revision = lb->BoardRevision(LeaderboardShow::MAX_DPS);
    server.SetRecord("u6", MakeRecord("p6", 15));  // beats p1 (10), the fifth best
    ASSERT_TRUE(
        PumpUntil(harness, [&] { return lb->BoardRevision(LeaderboardShow::MAX_DPS) > revision; }));
    EXPECT_EQ(ValidNames(lb->data_maxDps),
              (std::vector<std::string>{"p6", "p2", "p3", "p4", "p5"}));
}

TEST_F(GameLeaderboardTest, ADroppedStreamComesBackAfterAPauseAndTheBoardKeepsItsContent) {
    server.SetRecord("u1", MakeRecord("ann", 10));
    GameLeaderboard* lb = Make();
    ASSERT_TRUE(PumpUntil(harness, [&] { return ValidNames(lb->data_maxDps).size() == 1; }));
    LiveQuery* query = lb->query(LeaderboardShow::MAX_DPS);
    const int connects = query->connects();

    // Queries must be broken before the streams are dropped, otherwise the client could reconnect
    // at once and the board would never be without a stream.
    server.SetQueriesBroken(true);
    server.DropStreams();
    ASSERT_TRUE(PumpUntil(harness, [&] { return !query->isStreaming(); }));
    const double now = engine::Time::realtimeSinceStartup();
    // The jitter takes off at most a quarter, so the pause lies between 0.75 and 1 s; both bounds
    // leave a little room for the time already passed.
    EXPECT_GE(query->reconnectAt() - now, 0.7);  // the first pause: 1 s less a jitter
    EXPECT_LE(query->reconnectAt() - now, 1.01);
    // Refused attempts meanwhile: the board keeps what it showed.
    ASSERT_TRUE(PumpUntil(harness, [&] { return query->connects() >= connects + 2; }));
    EXPECT_EQ(ValidNames(lb->data_maxDps), (std::vector<std::string>{"ann"}));

    server.SetQueriesBroken(false);
    server.SetRecord("u2", MakeRecord("bob", 20));
    // The pauses have doubled with the refused attempts, so this wait is given a limit of its own.
    // A fresh stream starts with the whole result, so bob arrives even if he was written while
    // none was open.
    ASSERT_TRUE(PumpUntil(
        harness, [&] { return ValidNames(lb->data_maxDps).size() == 2; }, 20));
    EXPECT_EQ(ValidNames(lb->data_maxDps), (std::vector<std::string>{"ann", "bob"}));
}

TEST_F(GameLeaderboardTest, TheSilentSignInUsesTheStoredAccountAndPostsEveryInterval) {
    StoreAccount("ann");
    const std::string oldToken = OrvoManager::Instance().Token();
    Tracking().SetValue("max_dps", 12.5);
    Tracking().SetValue("max_combo", 7);
    Tracking().SetValue("earn_gold", 3e6);
    GameLeaderboard* lb = Make();
    ASSERT_TRUE(SignInEnds(lb));
    ASSERT_TRUE(lb->IsUserLoggedIn());
    EXPECT_EQ(lb->user->uid, "u-ann");
    EXPECT_EQ(lb->user->name, "ann");
    EXPECT_NE(OrvoManager::Instance().Token(), oldToken);  // renewed with Authenticate

    // One post is four writes: the name and the three scores.
    ASSERT_TRUE(PumpUntil(harness, [&] { return server.puts() >= 4; }));
    // The server counts a write inside the same locked section that stores it, so once four are
    // counted this read, which takes the lock, sees the fourth as well.
    const auto record = server.RecordOf("u-ann");
    ASSERT_TRUE(record);
    EXPECT_EQ(record->name, "ann");
    EXPECT_EQ(record->values.at("max_dps"), 12.5);
    EXPECT_EQ(record->values.at("max_combo"), 7);
    EXPECT_EQ(record->values.at("earn_gold"), 3e6);
    // Four writes side by side; they may land in any order.
    std::vector<std::string> paths = server.putPaths();
    // Keeps the first post only, in case another has begun by now.
    paths.resize(4);
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(paths,
              (std::vector<std::string>{"/db/qf_lb/u-ann/earn_gold", "/db/qf_lb/u-ann/max_combo",
                                        "/db/qf_lb/u-ann/max_dps", "/db/qf_lb/u-ann/name"}));

    // The next post comes one interval later, not before.
    const int posted = server.puts();
    harness.AdvanceSeconds(lb->updateFrequency * 0.5);
    harness.Step(3);
    EXPECT_EQ(server.puts(), posted);
    lb->AutoPostScore();  // as the popup does when it opens: at once, and the wait restarts
    EXPECT_EQ(lb->timer, lb->updateFrequency);
    ASSERT_TRUE(PumpUntil(harness, [&] { return server.puts() >= posted + 4; }));

    // Kept apart from place, because an answer without a place is an answer too and must end the
    // wait.
    bool heard = false;
    std::optional<LeaderboardDatabase::Place> place;
    lb->FetchPlace(LeaderboardShow::EARN_GOLD, [&](const auto& answer) {
        heard = true;
        place = answer.place;
    });
    ASSERT_TRUE(PumpUntil(harness, [&] { return heard; }));
    ASSERT_TRUE(place);
    EXPECT_EQ(place->rank, 1);
}

// "No record" (a 404) is an answer; a server that cannot rank now is not.
TEST_F(GameLeaderboardTest, APlaceIsKnownToBeMissingOnlyWhenTheServerSaysSo) {
    StoreAccount("ann");
    GameLeaderboard* lb = Make();
    ASSERT_TRUE(SignInEnds(lb));
    // The first post must have landed before the record is emptied, or a write still on its way
    // would put a score back.
    ASSERT_TRUE(PumpUntil(harness, [&] { return server.puts() >= 4; }));
    // Replaces the record by one without scores, so the rank route finds the player but not the
    // field and answers 404.
    server.SetRecord("u-ann", {"ann", {}});  // the board holds nothing of ann's
    struct Case {
        const char* name;
        bool ranksBroken;
        bool known;
    };
    // Both cases end without a place; only known tells the 404 from the 503.
    for (const Case& c : {Case{"no record", false, true}, Case{"cannot rank now", true, false}}) {
        server.SetRanksBroken(c.ranksBroken);
        std::optional<LeaderboardDatabase::PlaceAnswer> answer;
        lb->FetchPlace(LeaderboardShow::EARN_GOLD, [&](const auto& got) { answer = got; });
        ASSERT_TRUE(PumpUntil(harness, [&] { return answer.has_value(); })) << c.name;
        EXPECT_EQ(answer->known, c.known) << c.name;
        EXPECT_FALSE(answer->place) << c.name;
    }
}

TEST_F(GameLeaderboardTest, CheckLoginDoesNothingWhileSigningInOrSignedIn) {
    StoreAccount("ann");
    GameLeaderboard* lb = Make();
    // One frame is enough to start the silent sign-in but not to finish it, so the next call to
    // CheckLogin falls in the middle.
    harness.Step();
    ASSERT_TRUE(lb->isLogin);  // the silent sign-in runs
    lb->CheckLogin();
    ASSERT_TRUE(SignInEnds(lb));
    ASSERT_TRUE(lb->IsUserLoggedIn());
    lb->CheckLogin();
    harness.Step(3);
    EXPECT_EQ(interactiveShown, 0);
}

TEST_F(GameLeaderboardTest, TheInteractiveSignInSignsInWithTheTokenTheScreenStored) {
    GameLeaderboard* lb = Make();
    ASSERT_TRUE(SignInEnds(lb));
    lb->CheckLogin();
    ASSERT_EQ(interactiveShown, 1);
    EXPECT_TRUE(lb->isLogin);
    // 120 frames are two seconds, twice the sign-in limit that Make sets, so a limit that also
    // covered the screen would have ended the sign-in.
    harness.Step(120);  // the player takes their time: no limit on the screen itself
    EXPECT_TRUE(lb->isLogin);
    // The token has to be stored before the callback runs, as the sign-in goes on with the stored
    // token.
    StoreAccount("cat");
    pendingDone(true);
    ASSERT_TRUE(SignInEnds(lb));
    ASSERT_TRUE(lb->IsUserLoggedIn());
    EXPECT_EQ(lb->user->name, "cat");
    // Posted at once, not an interval later.
    EXPECT_GT(lb->timer, lb->updateFrequency - 0.1f);
    ASSERT_TRUE(PumpUntil(harness, [&] { return server.puts() >= 4; }));
    EXPECT_TRUE(server.RecordOf("u-cat"));
}

TEST_F(GameLeaderboardTest, ASignInThatFailsOrNeverYieldsATokenEndsInTimeAndCanBeTriedAgain) {
    struct Case {
        const char* name;
        bool storeToken;  // the screen says yes: was a token stored?
        bool refuse;
        bool stall;
    };
    const Case cases[] = {
        {"the screen says yes but no token appears", false, false, false},
        {"the exchange is refused", true, true, false},
        {"the exchange never answers", true, false, true},
    };
    GameLeaderboard* lb = Make();
    ASSERT_TRUE(SignInEnds(lb));
    LogCapture log;
    std::vector<std::string> secrets;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the token of the case before, which would otherwise let "no token appears" find
        // one.
        OrvoManager::Instance().ClearAll();
        server.SetSignInMode(c.refuse, c.stall);
        const int shown = interactiveShown;
        lb->CheckLogin();
        ASSERT_EQ(interactiveShown, shown + 1);
        if (c.storeToken) StoreAccount(c.name);
        // Empty in the first case, where nothing is stored. The log check below skips it, since an
        // empty text is found in any message.
        secrets.push_back(OrvoManager::Instance().Token());
        pendingDone(true);
        const int startFrame = engine::Time::frameCount();
        ASSERT_TRUE(SignInEnds(lb));
        // Within the limit of one second (60 frames), and some frames of slack.
        EXPECT_LE(engine::Time::frameCount() - startFrame, 90);
        EXPECT_FALSE(lb->IsUserLoggedIn());
    }
    server.SetSignInMode(false, false);
    lb->CheckLogin();  // can try again
    // Three cases and this last attempt: the screen was shown for each of them, so no failed
    // sign-in blocks the next.
    EXPECT_EQ(interactiveShown, 4);
    for (const auto& m : log.messages)
        for (const std::string& secret : secrets)
            if (!secret.empty()) {
                EXPECT_EQ(m.text.find(secret), std::string::npos) << m.text;
            }
}

TEST_F(GameLeaderboardTest, ARefusedCredentialSignsInAgainSilently) {
    StoreAccount("ann");
    GameLeaderboard* lb = Make();
    ASSERT_TRUE(SignInEnds(lb));
    ASSERT_TRUE(lb->IsUserLoggedIn());
    const int signIns = server.signIns();
    // The stored access token remains valid, which is why the new sign-in can succeed without
    // showing the screen.
    server.ExpireCredentials();  // the next post is refused
    lb->AutoPostScore();
    // The server counts the exchange before the client has its answer, so the wait also needs
    // isLogin to fall back to false.
    ASSERT_TRUE(PumpUntil(harness, [&] { return server.signIns() > signIns && !lb->isLogin; }));
    EXPECT_TRUE(lb->IsUserLoggedIn());
    // Read after the new sign-in, because the refused writes were counted as well and must not
    // pass for the four expected now.
    const int puts = server.puts();
    lb->AutoPostScore();  // with the new credential the record is written again
    ASSERT_TRUE(PumpUntil(harness, [&] { return server.puts() >= puts + 4; }));
    harness.Step(5);
    EXPECT_FALSE(lb->isLogin);
}

}  // namespace
}  // namespace lanesmith
