// Every route's good path and its refusals, as one table, on both stores.
#include <gtest/gtest.h>

#include <functional>
#include <regex>

#include "ServerTestSupport.h"

namespace lanesmith::testing {
namespace {

// What a case expects: the HTTP status and, for the orvo routes, the state and a piece of
// the message (or of the body).
struct Expect {
    int status = 200;
    int state = -1;  // -1: not an orvo reply
    // A leading ^ makes this a regular expression; without it, it is a plain piece to find. It
    // must not be empty, because the test reads its first character.
    std::string text;
};

// These are references, so when a case replaces ann's access token, the cases after it see the new
// one.
struct World {
    Api& api;
    Account& ann;
    Account& bob;
};

struct Got {
    int status = 0;
    int state = -1;
    std::string text;
};

Got FromOrvo(const OrvoReply& r) {
    return {r.status, r.state, r.msg};
}
// The state is set to -1 to equal the default in Expect, so plain HTTP cases pass the same state
// check as the orvo ones.
Got FromHttp(const HttpReply& r) {
    return {r.status, -1, r.body};
}

// std::function lets the table mix closures from the helpers with lambdas written in place.
struct RouteCase {
    const char* name;
    std::function<Got(World&)> run;
    Expect expect;
};

// Anchored at both ends, so an error message cannot pass for a token.
const std::string kHex64 = "^[0-9a-f]{64}$";

// Only builds the table; no request is sent until the test calls run. The closures therefore read
// uids and tokens from World at that moment, not while the table is made.
std::vector<RouteCase> Cases() {
    // The inner lambda copies its strings with [=] because it is called after this helper and
    // Cases have returned; references would dangle.
    auto registerAs = [](std::string user, std::string password, std::string email) {
        return [=](World& w) {
            return FromOrvo(w.api.Orvo(
                "/orvo/register", {{"username", user}, {"password", password}, {"email", email}}));
        };
    };
    // Failed logins in the table all reach one server from one address. Five within a minute bring
    // refusals for every name from there, so adding more failing logins can upset other cases.
    auto loginAs = [](std::string user, std::string password, std::string code) {
        return [=](World& w) {
            return FromOrvo(w.api.Orvo(
                "/orvo/login", {{"username", user}, {"password", password}, {"code", code}}));
        };
    };
    // The body is sent as raw JSON, so a caller writes the quotes of a text itself and leaves a
    // number bare. Each write uses ann's uid and her own credential unless a case builds its
    // request by hand.
    auto put = [](std::string field, std::string body) {
        return [=](World& w) {
            return FromHttp(w.api.Put("/db/qf_lb/" + w.ann.uid + "/" + field, body, w.ann.dbToken));
        };
    };
    auto get = [](std::string path) { return [=](World& w) { return FromHttp(w.api.Get(path)); }; };
    // The order matters. The authenticate cases replace ann's token before the sign-in case uses
    // it, and the rank case expects the 12.5 stored by an earlier write. A case that changes ann
    // or her record affects the ones below it.
    return {
        {"register", registerAs("cara", "secret-1", "cara@example.org"), {200, 1, kHex64}},
        {"register a taken name in other case",
         registerAs("ANN", "secret-1", "x@example.org"),
         {200, 0, "already taken"}},
        {"register a short name",
         registerAs("al", "secret-1", "al@example.org"),
         {200, 0, "username"}},
        {"register a name with a space",
         registerAs("al bo", "secret-1", "a@example.org"),
         {200, 0, "username"}},
        {"register a short password",
         registerAs("dora", "12345", "d@example.org"),
         {200, 0, "password"}},
        {"register without an email", registerAs("dora", "secret-1", "nobody"), {200, 0, "email"}},
        {"login", loginAs("ann", "secret-1", "lanesmith"), {200, 1, kHex64}},
        {"login in other case", loginAs("Ann", "secret-1", "lanesmith"), {200, 1, kHex64}},
        {"login with a bad password",
         loginAs("ann", "secret-2", "lanesmith"),
         {200, 0, "Wrong username or password"}},
        {"login as an unknown user",
         loginAs("zed", "secret-1", "lanesmith"),
         {200, 0, "Wrong username or password"}},
        {"login with a wrong game code",
         loginAs("ann", "secret-1", "othergame"),
         {200, 0, "game code"}},
        {"authenticate gives a fresh token",
         [](World& w) {
             auto r = w.api.Orvo("/orvo/authenticate", {{"access_token", w.ann.accessToken}});
             // The token's value cannot be known beforehand, so the comparison is turned into a
             // word the table can match. A refused call also yields "same" and so fails the case.
             const bool fresh = r.state == 1 && r.msg != w.ann.accessToken;
             // Authenticating retires the old token, so the new one is kept for later cases; after
             // a refusal the old one stays.
             if (r.state == 1) w.ann.accessToken = r.msg;
             return Got{r.status, r.state, fresh ? "fresh" : "same"};
         },
         {200, 1, "fresh"}},
        {"authenticate with a replaced token",
         [](World& w) {
             // Saved first, because the next line overwrites it. The first call uses up the old
             // token and the second must be refused for presenting it again.
             const std::string old = w.ann.accessToken;
             w.ann.accessToken = w.api.Orvo("/orvo/authenticate", {{"access_token", old}}).msg;
             return FromOrvo(w.api.Orvo("/orvo/authenticate", {{"access_token", old}}));
         },
         {200, 0, "expired"}},
        {"authenticate with a made-up token",
         [](World& w) {
             // 64 hex digits have the shape of a real token, so the refusal comes from the lookup
             // and not from the format.
             return FromOrvo(
                 w.api.Orvo("/orvo/authenticate", {{"access_token", std::string(64, 'a')}}));
         },
         {200, 0, "expired"}},
        {"authenticate with no token",
         [](World& w) {
             // An empty token gets the same answer as an unknown one, not a message of its own.
             return FromOrvo(w.api.Orvo("/orvo/authenticate", {{"access_token", ""}}));
         },
         {200, 0, "expired"}},
        {"server time",
         [](World& w) { return FromOrvo(w.api.OrvoGet("/orvo/get_server_time")); },
         {200, 1, "^20[0-9]{2}-[01][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]$"}},
        {"ping", get("/orvo/ping"), {200, -1, "^1$"}},
        {"sign in",
         [](World& w) {
             return FromHttp(w.api.Post("/auth/signin", {{"id_token", w.ann.accessToken}}));
         },
         {200, -1,
          R"(^\{"uid":"u[0-9]+","name":"ann","db_token":"[0-9a-f]{64}","expires_in":3600\}$)"}},
        {"sign in with a made-up token",
         [](World& w) {
             return FromHttp(w.api.Post("/auth/signin", {{"id_token", std::string(64, 'b')}}));
         },
         {401, -1, "error"}},
        {"sign in with a database credential",
         [](World& w) {
             // Access tokens and database credentials are both 64 hex digits, so their shape
             // cannot tell them apart. The server must know which kind it issued.
             return FromHttp(w.api.Post("/auth/signin", {{"id_token", w.ann.dbToken}}));
         },
         {401, -1, "error"}},
        {"write the name", put("name", R"("ann")"), {200, -1, R"(^\{"ok":true\}$)"}},
        {"write a score", put("max_dps", "12.5"), {200, -1, "ok"}},
        {"write a whole-number score", put("max_combo", "7"), {200, -1, "ok"}},
        {"write without a credential",
         [](World& w) {
             return FromHttp(w.api.Put("/db/qf_lb/" + w.ann.uid + "/max_dps", "1", ""));
         },
         {401, -1, "error"}},
        {"write with an access token as credential",
         [](World& w) {
             // The reverse of signing in with a database credential: a live access token must not
             // allow a write.
             return FromHttp(
                 w.api.Put("/db/qf_lb/" + w.ann.uid + "/max_dps", "1", w.ann.accessToken));
         },
         {401, -1, "error"}},
        {"write under another uid",
         [](World& w) {
             // The credential is valid and bob exists, so the answer is 403 for the wrong owner
             // rather than 401 for a missing login.
             return FromHttp(w.api.Put("/db/qf_lb/" + w.bob.uid + "/max_dps", "1", w.ann.dbToken));
         },
         {403, -1, "owner"}},
        {"write under a malformed uid",
         [](World& w) { return FromHttp(w.api.Put("/db/qf_lb/../max_dps", "1", w.ann.dbToken)); },
         {403, -1, "owner"}},
        {"write a NaN score", put("max_dps", "NaN"), {400, -1, "error"}},
        {"write an infinite score", put("max_dps", "1e999"), {400, -1, "error"}},
        {"write a negative score", put("earn_gold", "-1"), {400, -1, "finite number"}},
        {"write a text as score", put("max_combo", R"("9")"), {400, -1, "finite number"}},
        {"write a name of 33 characters",
         put("name", "\"" + std::string(33, 'n') + "\""),
         {400, -1, "name"}},
        {"write a name of 32 accented characters",
         [put](World& w) {
             std::string name;
             // Each é takes two bytes in UTF-8, so this name is 32 characters but 64 bytes. It
             // passes only if the limit counts characters, as 33 plain letters are already
             // refused.
             for (int i = 0; i < 32; ++i) name += "\xc3\xa9";
             // put only returns a closure, so it is called at once with w. It is captured by value
             // because this lambda outlives Cases.
             return put("name", "\"" + name + "\"")(w);
         },
         {200, -1, "ok"}},
        {"write a number as name", put("name", "42"), {400, -1, "name"}},
        {"write an unknown field", put("flag", R"("x")"), {400, -1, "unknown field"}},
        {"write two values at once", put("max_dps", "1, 2"), {400, -1, "JSON"}},
        {"write an oversized body",
         put("name", "\"" + std::string(70 * 1024, 'x') + "\""),
         {413, -1, "64 KiB"}},
        {"read a board", get("/db/qf_lb?orderBy=max_dps&limitToLast=5"), {200, -1, R"(^\[.*\]$)"}},
        {"read a board named in quotes",
         get("/db/qf_lb?orderBy=%22max_combo%22&limitToLast=5"),
         {200, -1, "max_combo"}},
        {"read a board by name", get("/db/qf_lb?orderBy=name&limitToLast=5"), {400, -1, "orderBy"}},
        {"read a board of 0",
         get("/db/qf_lb?orderBy=max_dps&limitToLast=0"),
         {400, -1, "limitToLast"}},
        {"read a board of 101",
         get("/db/qf_lb?orderBy=max_dps&limitToLast=101"),
         {400, -1, "limitToLast"}},
        {"rank",
         [](World& w) {
             // The total is 1 because ann's is the only stored max_dps: the write under bob's uid
             // was refused, and refused writes must leave nothing behind.
             return FromHttp(w.api.Get("/rank/qf_lb?orderBy=max_dps&uid=" + w.ann.uid));
         },
         {200, -1, R"("rank":1,"value":12.5,"total":1)"}},
        {"rank without a record",
         [](World& w) {
             // bob has an account but no record, which gives 404, while a malformed uid gives 400.
             return FromHttp(w.api.Get("/rank/qf_lb?orderBy=max_dps&uid=" + w.bob.uid));
         },
         {404, -1, "no record"}},
        {"rank of a malformed uid", get("/rank/qf_lb?orderBy=max_dps&uid=x1"), {400, -1, "uid"}},
        {"a table", get("/tables/weapons.csv"), {200, -1, "^Id,Name,Grade"}},
        {"each table", get("/tables/achievements.csv"), {200, -1, "\n"}},
        {"an unknown table", get("/tables/players.csv"), {404, -1, "not found"}},
        {"a path out of the tables", get("/tables/../../CMakeLists.txt"), {404, -1, "not found"}},
        {"an encoded path out of the tables",
         get("/tables/..%2F..%2FCMakeLists.txt"),
         {404, -1, "not found"}},
        {"an absolute path", get("/tables//etc/passwd"), {404, -1, "not found"}},
        {"an unknown route", get("/admin"), {404, -1, "not found"}},
        {"a route with the wrong method", get("/orvo/login"), {405, -1, "method"}},
    };
}

class RoutesTest : public ::testing::TestWithParam<const char*> {};

// One test runs the whole table against one server, since later cases build on what earlier ones
// stored.
TEST_P(RoutesTest, EveryRouteAndItsRefusals) {
    StoreUnderTest store(GetParam());
    ServerProcess server(store.option(), {"--tables", LANESMITH_TEST_ASSETS "/Datas"});
    Api api(server.url());
    Account ann = api.SignUp("ann");
    Account bob = api.SignUp("bob");
    // Checked before the table starts: without a credential the writes would fail for the wrong
    // reason, and with equal uids the case of writing under another's uid would prove nothing.
    ASSERT_FALSE(ann.dbToken.empty());
    ASSERT_NE(ann.uid, bob.uid);
    World world{api, ann, bob};

    for (const RouteCase& c : Cases()) {
        // Names the case in any failure message, as all cases share the lines below.
        SCOPED_TRACE(c.name);
        const Got got = c.run(world);
        // EXPECT rather than ASSERT, so a failed case does not hide the results of those after it.
        EXPECT_EQ(got.status, c.expect.status);
        EXPECT_EQ(got.state, c.expect.state);
        // A pattern without a closing $ fixes only the start: ^Id,Name,Grade checks the beginning
        // of the table's header and leaves the rest free.
        if (c.expect.text.front() == '^')
            EXPECT_TRUE(std::regex_search(got.text, std::regex(c.expect.text))) << got.text;
        else
            EXPECT_NE(got.text.find(c.expect.text), std::string::npos) << got.text;
    }
}

LANESMITH_ON_BOTH_STORES(RoutesTest);

}  // namespace
}  // namespace lanesmith::testing
