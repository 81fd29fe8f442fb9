// What the stores keep: best scores, ordered boards, ranks, accounts across restarts, token
// expiry, and the login slow-down. Each runs on both stores.
#include <gtest/gtest.h>

#include <thread>

#include "ServerTestSupport.h"

namespace lanesmith::testing {
namespace {

using Strings = std::vector<std::string>;

// The store belongs to the fixture, so it outlives every server a test starts in its body, and a
// second server given the same option finds what the first one left.
class BoardTest : public ::testing::TestWithParam<const char*> {
protected:
    StoreUnderTest store{GetParam()};
};

TEST_P(BoardTest, ARecordKeepsEachBestScoreAndTheLatestName) {
    ServerProcess server(store.option());
    Api api(server.url());
    Account ann = api.SignUp("ann");
    // Only 10 and 20 raise the best score. The lower values 5 and 19.5 are still acknowledged with
    // 200 but change nothing, so the board shows 20.
    for (const char* score : {"10", "5", "20", "19.5"})
        ASSERT_EQ(api.Write(ann, "max_dps", score), 200);
    ASSERT_EQ(api.Write(ann, "earn_gold", "900"), 200);
    ASSERT_EQ(api.Write(ann, "earn_gold", "0"), 200);  // a start over posts 0
    // The body is JSON, so a name carries its own quotes inside the raw string. Names have no best
    // value: the last one written stays.
    ASSERT_EQ(api.Write(ann, "name", R"("ann")"), 200);
    ASSERT_EQ(api.Write(ann, "name", R"("Ann the Smith")"), 200);

    // The whole body is compared, which also fixes the order of the fields and the form of whole
    // numbers: 20, not 20.0.
    const auto board = api.Get("/db/qf_lb?orderBy=max_dps&limitToLast=5");
    EXPECT_EQ(board.body, R"([{"uid":")" + ann.uid +
                              R"(","name":"Ann the Smith","max_dps":20,"earn_gold":900}])");
}

TEST_P(BoardTest, ABoardHoldsTheLargestValuesSmallestFirstAndLeavesOutRecordsWithout) {
    ServerProcess server(store.option());
    Api api(server.url());
    std::vector<Account> players;
    for (const char* name : {"ann", "bob", "cara", "dan", "eve", "fay", "gus"})
        players.push_back(api.SignUp(name));
    const char* combos[] = {"3", "9", "4", "9", "1", "7"};  // gus posts no combo
    for (std::size_t i = 0; i < 6; ++i)
        ASSERT_EQ(api.Write(players[i], "max_combo", combos[i]), 200);
    // This gives gus a record without a combo. He must be missing from the combo board, not listed
    // there with 0.
    ASSERT_EQ(api.Write(players[6], "max_dps", "5"), 200);

    const auto top = api.Get("/db/qf_lb?orderBy=max_combo&limitToLast=5");
    ASSERT_EQ(top.status, 200);
    // eve's 1 is the sixth; gus has no combo. Equal values go by uid text.
    EXPECT_EQ(Places(top.body, "max_combo"),
              (Strings{players[0].uid + ":3", players[2].uid + ":4", players[5].uid + ":7",
                       players[1].uid + ":9", players[3].uid + ":9"}));
    // The limit cuts from the small end: of 3, 4, 7, 9, 9 only the two nines remain, still in uid
    // order. That order is by text, so it matches the sign-up order only while the numbers have
    // equally many digits: u10 would sort before u9.
    EXPECT_EQ(Places(api.Get("/db/qf_lb?orderBy=max_combo&limitToLast=2").body, "max_combo"),
              (Strings{players[1].uid + ":9", players[3].uid + ":9"}));
}

// Reads of a board are answered from memory when nothing changed since: a board that a live
// stream keeps and a board only ever read must both show every write acknowledged before.
TEST_P(BoardTest, EveryReadShowsTheWritesAcknowledgedBeforeIt) {
    ServerProcess server(store.option());
    Api api(server.url());
    Account ann = api.SignUp("ann"), bob = api.SignUp("bob");
    EventStream stream(server.port(), "orderBy=max_dps&limitToLast=3");
    // Waiting for the first event makes sure the stream is live before any write is sent.
    ASSERT_EQ(stream.NextData(), "[]");
    const std::string streamed = "/db/qf_lb?orderBy=max_dps&limitToLast=3";
    // The limit of 4 makes this a different board from the streamed one, so no stream keeps it up
    // to date. With two players both limits hold everyone, and one expected list serves both
    // boards.
    const std::string readOnly = "/db/qf_lb?orderBy=max_dps&limitToLast=4";
    // Reading the empty board now gives the server an answer it could wrongly repeat after the
    // first write.
    ASSERT_EQ(api.Get(readOnly).body, "[]");

    struct Step {
        Account* who;
        const char* score;
        Strings expected;
    };
    const Step steps[] = {
        {&ann, "10", {ann.uid + ":10"}},
        {&bob, "5", {bob.uid + ":5", ann.uid + ":10"}},
        {&bob, "30", {ann.uid + ":10", bob.uid + ":30"}},
        {&ann, "9", {ann.uid + ":10", bob.uid + ":30"}},  // lower: nothing changes
        {&ann, "31", {bob.uid + ":30", ann.uid + ":31"}},
    };
    for (const Step& step : steps) {
        ASSERT_EQ(api.Write(*step.who, "max_dps", step.score), 200);
        // Each board is read three times after a write, so an answer worked out afresh and one
        // repeated from memory are both compared.
        for (const std::string& board : {streamed, readOnly})
            for (int again = 0; again < 3; ++again)
                EXPECT_EQ(Places(api.Get(board).body, "max_dps"), step.expected)
                    << board << " after " << step.who->name << " " << step.score;
    }
}

TEST_P(BoardTest, RankCountsOnlyBetterValuesAndARecordOfNothingHasNoPlace) {
    ServerProcess server(store.option());
    Api api(server.url());
    Account ann = api.SignUp("ann"), bob = api.SignUp("bob"), cara = api.SignUp("cara");
    Account dan = api.SignUp("dan");
    ASSERT_EQ(api.Write(ann, "earn_gold", "100"), 200);
    ASSERT_EQ(api.Write(bob, "earn_gold", "300"), 200);
    ASSERT_EQ(api.Write(cara, "earn_gold", "100"), 200);
    ASSERT_EQ(api.Write(dan, "earn_gold", "0"), 200);  // what a sign-in posts
    ASSERT_EQ(api.Write(dan, "max_dps", "0"), 200);    // alone on its board: no "#1" either
    // Rank is one more than the number of strictly better values: 300 gets 1, and both players
    // with 100 get 2. The total is 3 because dan's 0 is not counted.
    auto rank = [&](const Account& a, const char* board = "earn_gold") {
        return api.Get("/rank/qf_lb?orderBy=" + std::string(board) + "&uid=" + a.uid);
    };
    EXPECT_EQ(rank(bob).body, R"({"uid":")" + bob.uid + R"(","rank":1,"value":300,"total":3})");
    EXPECT_EQ(rank(ann).body, R"({"uid":")" + ann.uid + R"(","rank":2,"value":100,"total":3})");
    EXPECT_EQ(rank(cara).body, R"({"uid":")" + cara.uid + R"(","rank":2,"value":100,"total":3})");
    for (const char* board : {"earn_gold", "max_dps"}) {
        const auto none = rank(dan, board);
        EXPECT_EQ(none.status, 404) << board;
        EXPECT_EQ(none.body, R"({"error":"no record"})") << board;
    }
}

TEST_P(BoardTest, ARestartKeepsAccountsTokensAndRecords) {
    // Declared outside the block so that the uid, password and tokens outlive the first server.
    Account ann;
    {
        ServerProcess server(store.option());
        Api api(server.url());
        ann = api.SignUp("ann");
        ASSERT_EQ(api.Write(ann, "max_dps", "42.25"), 200);
        // The first server has to end with exit code 0 before the second one opens the same store.
        EXPECT_EQ(server.Stop(), 0);
    }
    ServerProcess server(store.option());
    Api api(server.url());
    EXPECT_EQ(api.Orvo("/orvo/login",
                       {{"username", "ann"}, {"password", ann.password}, {"code", "lanesmith"}})
                  .state,
              1);
    EXPECT_EQ(api.Orvo("/orvo/register",
                       {{"username", "ann"}, {"password", "x-secret"}, {"email", "a@b.c"}})
                  .msg,
              "This username is already taken");
    // The 200 shows that the old token is still accepted, and the board below still holds 42.25
    // because 1 is lower than the stored best.
    EXPECT_EQ(api.Write(ann, "max_dps", "1"), 200);  // the credential survived too
    EXPECT_EQ(Places(api.Get("/db/qf_lb?orderBy=max_dps&limitToLast=1").body, "max_dps"),
              Strings{ann.uid + ":42.25"});
    // A new account does not reuse a number.
    EXPECT_NE(api.SignUp("bob").uid, ann.uid);
}

// Token expiry: TokenExpiryTest, on the server's clock.

TEST_P(BoardTest, FiveFailedLoginsInAMinuteRefuseTheNameForAWhile) {
    ServerProcess server(store.option());
    Api api(server.url());
    api.SignUp("ann");
    auto login = [&](const char* password) {
        return api.Orvo("/orvo/login",
                        {{"username", "ann"}, {"password", password}, {"code", "lanesmith"}});
    };
    // The fifth guess still gets the ordinary answer; the refusal begins with the sixth attempt.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(login("guess").msg, "Wrong username or password");
    const auto refused = login("secret-1");  // even the right password
    EXPECT_EQ(refused.state, 0);
    EXPECT_NE(refused.msg.find("Too many failed logins"), std::string::npos) << refused.msg;
}

TEST_P(BoardTest, TheLogHoldsNoPasswordTokenOrBody) {
    ServerProcess server(store.option(), {}, true);
    Api api(server.url());
    // The password is given here so that the log can be searched for a text that appears nowhere
    // else.
    Account ann = api.SignUp("ann", "hunter-22");
    ASSERT_EQ(api.Write(ann, "name", R"("Secret Name")"), 200);
    api.Orvo("/orvo/login",
             {{"username", "ann"}, {"password", "wrong-pass-9"}, {"code", "lanesmith"}});
    // The reply's msg carries a newly issued token, which must stay out of the log just like those
    // from the sign-up.
    const std::string fresh =
        api.Orvo("/orvo/authenticate", {{"access_token", ann.accessToken}}).msg;
    // The log is read after the server has ended, so lines written during shutdown are searched as
    // well.
    ASSERT_EQ(server.Stop(), 0);
    const std::string& log = server.output();
    // Finding an expected line first proves that the log was captured. Without it, an empty log
    // would pass every search below.
    EXPECT_NE(log.find("registered " + ann.uid), std::string::npos) << log;
    for (const std::string& secret :
         {std::string("hunter-22"), std::string("wrong-pass-9"), ann.accessToken, ann.dbToken,
          fresh, std::string("Secret Name"), std::string("ann@example.org")})
        EXPECT_EQ(log.find(secret), std::string::npos) << secret;
}

// TEST_P only defines the test bodies; they run once the suite is instantiated with its
// parameters, which happens here.
LANESMITH_ON_BOTH_STORES(BoardTest);

}  // namespace
}  // namespace lanesmith::testing
