/*
 * Runs the game server client against a local HTTP server and checks both directions: the method,
 * path and form fields that reach the server, and the single message handed back to the callback.
 * Each test scripts its replies, starts the server, points the shared configuration at it and
 * issues a request. It then steps engine frames until the callback has run. The stored token links
 * the operations: login and authenticate write it, authenticate sends it, and a failed request
 * must leave it alone. The last tests cover how that token is kept on disk and how full addresses
 * are joined from the configuration.
 */
#include "services/OrvoManager.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <optional>
#include <sstream>

#include "platform/engine/Prefs.h"
#include "services/LocalHttpServer.h"
#include "services/OrvoGameConfiguration.h"
#include "services/ServiceTestSupport.h"

namespace lanesmith {
namespace {

using engine::Prefs;
using testing::LocalHttpServer;
using testing::LogCapture;
using testing::PumpUntil;
using testing::RawTcpServer;
using Fields = std::vector<std::pair<std::string, std::string>>;

const std::string kFailure = OrvoManager::kTransportFailure;

// A file that cannot be opened reads as empty text, so a check that some text is absent also
// passes when there is no file.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// One result handed to a callback, and how often the callback ran.
template <class Msg>
struct Heard {
    std::optional<Msg> msg;
    int calls = 0;
    // The returned function points back at this object, which must therefore stay in place and
    // outlive the request it was given to.
    OnNetworkMsgCallback<Msg> Callback() {
        return [this](const Msg& m) {
            msg = m;
            ++calls;
        };
    }
};

class OrvoManagerTest : public ::testing::Test {
protected:
    void UseServer(const std::string& url) {
        OrvoGameConfiguration::SetInstance({url, "orvo/ping", "lanesmith-test"});
    }
    // The server's address is already known before Start, so a test can add its replies first. The
    // 5 s request limit is shorter than the 10 s that PumpUntil waits by default, so a stuck
    // request reports its own failure before the wait gives up.
    void SetUp() override {
        orvo().SetRequestTimeout(5);
        UseServer(server.url());
    }
    void TearDown() override { OrvoGameConfiguration::ResetInstance(); }

    static OrvoManager& orvo() { return OrvoManager::Instance(); }

    template <class Msg>
    void Wait(Heard<Msg>& heard) {
        // A fatal assertion in a helper leaves just the helper, not the test. That is why the
        // tests assert on the message again before they read it.
        ASSERT_TRUE(PumpUntil(harness, [&] { return heard.calls > 0; }));
        harness.Step(5);  // nothing more may arrive
        EXPECT_EQ(heard.calls, 1);
    }

    testing::EngineHarness harness;
    LocalHttpServer server;
};

TEST_F(OrvoManagerTest, LoginSendsItsFieldsInOrderAndStoresTheToken) {
    // The extra key has no counterpart in the message and must not make the reply fail.
    server.Reply("/orvo/login", 200, R"({"state":1,"msg":"tok-123","extra":true})");
    server.Start();
    Heard<NetworkMsg_Login> heard;
    // The space, '&', '@' and '=' have a meaning in form encoding. If they went out unescaped, the
    // server would split or alter the fields compared below.
    orvo().Login("ann & co", "p@ss=word", heard.Callback());
    Wait(heard);

    ASSERT_TRUE(heard.msg);
    EXPECT_TRUE(heard.msg->isSuccess);
    EXPECT_EQ(heard.msg->token, "tok-123");
    EXPECT_EQ(orvo().Token(), "tok-123");
    // The token must be in the preferences as well as in the manager, because the next launch
    // reads it from there.
    EXPECT_EQ(Prefs::GetString(OrvoManager::kTokenKey), "tok-123");
    EXPECT_TRUE(orvo().IsTokenLoaded());

    const auto received = server.received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].method, "POST");
    EXPECT_EQ(received[0].path, "/orvo/login");
    // Fields is a vector of pairs, so this comparison covers order as well as content. The last
    // field is the third value given to the configuration in UseServer.
    EXPECT_EQ(
        received[0].form,
        (Fields{{"username", "ann & co"}, {"password", "p@ss=word"}, {"code", "lanesmith-test"}}));
}

TEST_F(OrvoManagerTest, RegisterSendsNoGameCode) {
    // The reply has the same shape as a successful login, with text where the token would be. It
    // must not end up as the stored token, which the last check confirms.
    server.Reply("/orvo/register", 200, R"({"state":1,"msg":"ignored"})");
    server.Start();
    Heard<NetworkMsg_Register> heard;
    orvo().Register("ann", "secret", "ann@example.org", heard.Callback());
    Wait(heard);

    ASSERT_TRUE(heard.msg);
    EXPECT_TRUE(heard.msg->isSuccess);
    EXPECT_EQ(heard.msg->error, "");
    EXPECT_EQ(server.received().at(0).form,
              (Fields{{"username", "ann"}, {"password", "secret"}, {"email", "ann@example.org"}}));
    EXPECT_FALSE(orvo().IsTokenLoaded());
}

// Traces the token through two calls: the first sends an empty token and stores "fresh" from the
// reply, and the second sends "fresh". An empty store therefore does not stop the request from
// going out.
TEST_F(OrvoManagerTest, AuthenticateSendsTheStoredTokenAndKeepsTheFreshOne) {
    server.Reply("/orvo/authenticate", 200, R"({"state":1,"msg":"fresh"})");
    server.Start();

    Heard<NetworkMsg_Authenticate> first;
    orvo().Authenticate(first.Callback());  // nothing stored yet
    Wait(first);
    Heard<NetworkMsg_Authenticate> second;
    orvo().Authenticate(second.Callback());
    Wait(second);

    const auto received = server.received();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].form, (Fields{{"access_token", ""}}));
    EXPECT_EQ(received[1].form, (Fields{{"access_token", "fresh"}}));
    ASSERT_TRUE(second.msg);
    EXPECT_TRUE(second.msg->isSuccess);
    EXPECT_EQ(second.msg->token, "fresh");
    EXPECT_EQ(Prefs::GetString(OrvoManager::kTokenKey), "fresh");
}

// The manager passes the text on without parsing it, so a reply that is no date still counts as a
// success here. Judging the format is left to the clock that receives the message.
TEST_F(OrvoManagerTest, ServerTimeHandsTheRawTextOver) {
    server.Reply("/orvo/get_server_time", 200, R"({"state":1,"msg":"not even a date"})");
    server.Start();
    Heard<NetworkMsg_GetServerTime> heard;
    orvo().GetServerTime(heard.Callback());
    Wait(heard);

    ASSERT_TRUE(heard.msg);
    EXPECT_TRUE(heard.msg->isSuccess);
    EXPECT_EQ(heard.msg->time, "not even a date");
    EXPECT_EQ(server.received().at(0).method, "GET");
}

TEST_F(OrvoManagerTest, StateZeroHandsTheServersMessageAndKeepsTheToken) {
    server.Reply("/orvo/login", 200, R"({"state":0,"msg":"Wrong password"})");
    server.Reply("/orvo/get_server_time", 200, R"({"msg":"no state at all"})");
    server.Start();
    // A known token is stored first, so that a failed login overwriting or clearing it would show.
    orvo().SetToken("old");

    Heard<NetworkMsg_Login> login;
    orvo().Login("ann", "bad", login.Callback());
    Wait(login);
    ASSERT_TRUE(login.msg);
    EXPECT_FALSE(login.msg->isSuccess);
    EXPECT_EQ(login.msg->error, "Wrong password");
    EXPECT_EQ(login.msg->token, "");
    EXPECT_EQ(Prefs::GetString(OrvoManager::kTokenKey), "old");

    Heard<NetworkMsg_GetServerTime> time;  // a missing state reads as 0
    orvo().GetServerTime(time.Callback());
    Wait(time);
    ASSERT_TRUE(time.msg);
    EXPECT_FALSE(time.msg->isSuccess);
    EXPECT_EQ(time.msg->error, "no state at all");
}

// One unusable login reply. The name becomes part of the test's name, so it must be unique and
// made of letters, digits or underscores.
struct BadReply {
    const char* name;
    int status;
    const char* body;
    bool logsAnError;  // transport failures and HTTP errors go to the error log
};

class OrvoBadReplyTest : public OrvoManagerTest, public ::testing::WithParamInterface<BadReply> {};

// The caller gets the same failure text whatever went wrong, and the old token survives. The error
// log is what differs: a 200 reply with an unusable body leaves no error there, while a 500 or 404
// does.
TEST_P(OrvoBadReplyTest, EndsWithTheTransportFailureText) {
    const BadReply& c = GetParam();
    server.Reply("/orvo/login", c.status, c.body);
    server.Start();
    orvo().SetToken("old");
    LogCapture log;
    Heard<NetworkMsg_Login> heard;
    orvo().Login("ann", "pw", heard.Callback());
    Wait(heard);

    ASSERT_TRUE(heard.msg);
    EXPECT_FALSE(heard.msg->isSuccess);
    EXPECT_EQ(heard.msg->error, kFailure);
    EXPECT_EQ(orvo().Token(), "old");
    EXPECT_EQ(log.Count(engine::LogKind::Error) > 0, c.logsAnError);
}

// The types are strict: a state of "1" as text or a msg of 5 as a number is refused, not
// converted. ServerError carries a body that would be a valid success, which shows that the HTTP
// status is judged before the body.
INSTANTIATE_TEST_SUITE_P(
    Replies, OrvoBadReplyTest,
    ::testing::Values(BadReply{"NotJson", 200, "<html>busy</html>", false},
                      BadReply{"EmptyBody", 200, "", false},
                      BadReply{"NotAnObject", 200, "[1, 2]", false},
                      BadReply{"StateIsText", 200, R"({"state":"1","msg":"tok"})", false},
                      BadReply{"MsgIsNumber", 200, R"({"state":1,"msg":5})", false},
                      BadReply{"ServerError", 500, R"({"state":1,"msg":"tok"})", true},
                      BadReply{"NotFound", 404, "", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OrvoManagerTest, ClosedConnectionAndRefusedPortFailCleanly) {
    RawTcpServer closing(RawTcpServer::Mode::CloseAtOnce);
    UseServer(closing.url());
    LogCapture log;
    Heard<NetworkMsg_Login> closed;
    orvo().Login("ann", "pw", closed.Callback());
    Wait(closed);
    ASSERT_TRUE(closed.msg);
    EXPECT_EQ(closed.msg->error, kFailure);
    // Exactly one connection was accepted, so the request did reach the server and was not tried
    // again after the close.
    EXPECT_EQ(closing.accepted(), 1);

    // Nothing listens on the port of a server that has gone.
    std::string gone;
    {
        // The inner scope ends this server, which frees its port, while the address text lives on
        // in the outer variable.
        RawTcpServer shortLived(RawTcpServer::Mode::CloseAtOnce);
        gone = shortLived.url();
    }
    UseServer(gone);
    Heard<NetworkMsg_GetServerTime> refused;
    orvo().GetServerTime(refused.Callback());
    Wait(refused);
    ASSERT_TRUE(refused.msg);
    EXPECT_FALSE(refused.msg->isSuccess);
    EXPECT_EQ(refused.msg->error, kFailure);
    // The capture spans both requests, so this total needs at least two errors between them.
    EXPECT_GE(log.Count(engine::LogKind::Error), 2);
}

TEST_F(OrvoManagerTest, ServerThatNeverAnswersEndsAtTheTimeLimit) {
    RawTcpServer silent(RawTcpServer::Mode::NeverAnswer);
    UseServer(silent.url());
    // Set before the request is sent, and far below the 10 s wait, so it is the request's own
    // limit that ends it.
    orvo().SetRequestTimeout(0.3);
    LogCapture log;
    Heard<NetworkMsg_GetServerTime> heard;
    orvo().GetServerTime(heard.Callback());
    Wait(heard);
    ASSERT_TRUE(heard.msg);
    EXPECT_FALSE(heard.msg->isSuccess);
    EXPECT_EQ(heard.msg->error, kFailure);
    // The logged text names the path, so a timeout can be traced to its operation.
    EXPECT_TRUE(log.Contains("orvo/get_server_time"));
}

// Both requests are sent before any frame is stepped. Waiting for the login also moves the other
// request along, so the second Wait may find its reply already there. It still checks that the
// callback ran exactly once.
TEST_F(OrvoManagerTest, OperationsInFlightTogetherEachGetTheirOwnReply) {
    server.Reply("/orvo/login", 200, R"({"state":1,"msg":"tok"})");
    server.Reply("/orvo/get_server_time", 200, R"({"state":1,"msg":"2024-01-01 00:00:00"})");
    server.Start();
    Heard<NetworkMsg_Login> login;
    Heard<NetworkMsg_GetServerTime> time;
    orvo().Login("ann", "pw", login.Callback());
    orvo().GetServerTime(time.Callback());
    Wait(login);
    Wait(time);
    EXPECT_EQ(login.msg->token, "tok");
    EXPECT_EQ(time.msg->time, "2024-01-01 00:00:00");
}

struct PingCase {
    const char* name;
    int status;
    const char* body;
    bool expected;
};

class OrvoPingTest : public OrvoManagerTest, public ::testing::WithParamInterface<PingCase> {};

// The ping body is bare text, not a JSON object. White space around the 1 is accepted, but "1.0"
// and "2" are not, and a 500 fails even with the body "1".
TEST_P(OrvoPingTest, OnlyTheIntegerOneIsSuccess) {
    const PingCase& c = GetParam();
    server.Reply("/orvo/ping", c.status, c.body);
    server.Start();
    std::optional<bool> result;
    int calls = 0;
    // The callback writes to locals by reference, so the test must not end while the ping is still
    // under way.
    orvo().SendPing([&](bool success) {
        result = success;
        ++calls;
    });
    ASSERT_TRUE(PumpUntil(harness, [&] { return calls > 0; }));
    harness.Step(5);
    EXPECT_EQ(calls, 1);
    // An empty optional equals neither true nor false, so a result that was never set fails even
    // the cases that expect false.
    EXPECT_EQ(result, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Bodies, OrvoPingTest,
    ::testing::Values(PingCase{"One", 200, "1", true},
                      PingCase{"OneWithNewline", 200, " 1\n", true},
                      PingCase{"Zero", 200, "0", false}, PingCase{"Two", 200, "2", false},
                      PingCase{"Word", 200, "one", false}, PingCase{"Decimal", 200, "1.0", false},
                      PingCase{"Empty", 200, "", false}, PingCase{"ServerError", 500, "1", false}),
    [](const auto& info) { return std::string(info.param.name); });

// Takes passwords and tokens through three outcomes: a success, an HTTP error whose body holds a
// token, and a body that cannot be parsed. Each secret contains the same marker word, so one
// search covers them all.
TEST_F(OrvoManagerTest, SecretsNeverReachTheLog) {
    server.Reply("/orvo/login", 200, R"({"state":1,"msg":"tok-SECRET-1"})");
    server.Reply("/orvo/authenticate", 500, R"({"state":1,"msg":"tok-SECRET-2"})");
    server.Reply("/orvo/register", 200, "tok-SECRET-3 is not json");
    server.Start();
    LogCapture log;
    Heard<NetworkMsg_Login> login;
    orvo().Login("ann", "pw-SECRET", login.Callback());
    Wait(login);
    Heard<NetworkMsg_Authenticate> auth;
    orvo().Authenticate(auth.Callback());
    Wait(auth);
    Heard<NetworkMsg_Register> reg;
    orvo().Register("ann", "pw-SECRET", "a@b.c", reg.Callback());
    Wait(reg);

    // Without this check the search below would also pass if nothing had been logged at all.
    EXPECT_FALSE(log.messages.empty());
    EXPECT_FALSE(log.Contains("SECRET"));
}

TEST_F(OrvoManagerTest, TokenStoreFlushesOnlyOnChangeAndStaysPrivate) {
    orvo().SetToken("abc");
    const auto file = Prefs::Store().filePath();
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    // The mask keeps the nine permission bits. 0600 lets the owner read and write and gives group
    // and others nothing.
    EXPECT_EQ(info.st_mode & 0777, 0600);
    EXPECT_NE(ReadFile(file).find("abc"), std::string::npos);

    // A value held in memory only shows whether the second write flushed.
    Prefs::SetString("unflushed", "marker");
    orvo().SetToken("abc");
    EXPECT_EQ(ReadFile(file).find("marker"), std::string::npos);
    // A changed token writes out the whole store, so the marker that was waiting in memory reaches
    // the file along with it.
    orvo().SetToken("def");
    EXPECT_NE(ReadFile(file).find("marker"), std::string::npos);
}

TEST_F(OrvoManagerTest, ClearAllForgetsTokenAndUserName) {
    orvo().SetToken("abc");
    orvo().SetUserName("ann");
    // The keys themselves must go, not just their values, and the removal must reach the disk.
    // Otherwise the next launch would bring the old token back.
    orvo().ClearAll();
    EXPECT_FALSE(orvo().IsTokenLoaded());
    EXPECT_EQ(orvo().UserName(), "");
    EXPECT_FALSE(Prefs::HasKey(OrvoManager::kTokenKey));
    EXPECT_FALSE(Prefs::HasKey(OrvoManager::kUserNameKey));
    const std::string onDisk = ReadFile(Prefs::Store().filePath());
    EXPECT_EQ(onDisk.find(OrvoManager::kTokenKey), std::string::npos);
    EXPECT_EQ(onDisk.find(OrvoManager::kUserNameKey), std::string::npos);
}

// The folder is declared before both harnesses, so it outlives them. Closing the inner scope ends
// the first launch, and the second one finds the token through the shared folder alone.
TEST(OrvoManagerRelaunchTest, StoredTokenIsReadByTheNextLaunch) {
    testing::TempDir dir;
    {
        testing::EngineHarness first({.dataDir = dir.path()});
        OrvoManager::Instance().SetToken("kept");
    }
    testing::EngineHarness second({.dataDir = dir.path()});
    EXPECT_EQ(OrvoManager::Instance().Token(), "kept");
}

TEST(OrvoGameConfigurationTest, FullAddressesFromTheAsset) {
    testing::EngineHarness harness;
    // Drops any configuration set earlier, so the next call returns the default one. Its domain
    // can change freely, as the checks compare against domainURL itself.
    OrvoGameConfiguration::ResetInstance();
    const OrvoGameConfiguration& config = OrvoGameConfiguration::GetInstance();
    EXPECT_EQ(config.GetFullURL("orvo/login"), config.domainURL + "/orvo/login");
    EXPECT_EQ(config.domainURL.back() == '/', false);
    OrvoGameConfiguration::SetInstance({"http://host:1/base//", "p/ing", "g"});
    EXPECT_EQ(OrvoGameConfiguration::GetInstance().GetFullURL("orvo/login"),
              "http://host:1/base/orvo/login");
    EXPECT_EQ(OrvoGameConfiguration::GetInstance().PingURL(), "http://host:1/base/p/ing");
    OrvoGameConfiguration::ResetInstance();
}

}  // namespace
}  // namespace lanesmith
