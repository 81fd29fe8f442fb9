// The game's server client and its clock against a real lanesmith-server on a free
// loopback port, with its own SQLite file.
#include <gtest/gtest.h>

#include <regex>

#include "platform/engine/Prefs.h"
#include "services/OrvoGameConfiguration.h"
#include "services/OrvoManager.h"
#include "services/ServiceTestSupport.h"
#include "services/UtilsCenter.h"
#include "services/UtilsId.h"
#include "services/UtilsTimer.h"
#include "support/ServerProcess.h"

namespace lanesmith {
namespace {

using testing::PumpUntil;

// Unlike a counting receiver, this one keeps just the latest message, so it would not notice a
// callback that ran twice.
template <class Msg>
struct Heard {
    std::optional<Msg> msg;
    OnNetworkMsgCallback<Msg> Callback() {
        return [this](const Msg& m) { msg = m; };
    }
};

// The order of the members matters. The folder must exist before the server opens its database
// there, and the server must be up before SetUp reads its address. Destruction runs the other way:
// engine first, then server, then folder.
class RealServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        OrvoGameConfiguration::SetInstance({server.url(), "orvo/ping", "lanesmith"});
        orvo().SetRequestTimeout(10);
    }
    void TearDown() override { OrvoGameConfiguration::ResetInstance(); }
    static OrvoManager& orvo() { return OrvoManager::Instance(); }

    template <class Msg>
    Msg Wait(Heard<Msg>& heard) {
        // A non-fatal check, because a function that returns a value cannot use a fatal one. After
        // a timeout the caller gets a default message. The 20 s wait is longer than the 10 s
        // request limit, so the request's own failure arrives first.
        EXPECT_TRUE(PumpUntil(
            harness, [&] { return heard.msg.has_value(); }, 20));
        return heard.msg.value_or(Msg{});
    }
    NetworkMsg_Login LogIn(const std::string& password) {
        Heard<NetworkMsg_Login> heard;
        orvo().Login("ann", password, heard.Callback());
        return Wait(heard);
    }

    testing::TempDir dir;
    testing::ServerProcess server{"sqlite:" + (dir.path() / "server.db").string()};
    testing::EngineHarness harness;
};

// Follows one account through its token's life: none after registering, none after a wrong
// password, one after login, and a different one after authenticating.
TEST_F(RealServerTest, RegisterLogInAndAuthenticateKeepTheStoredTokenFresh) {
    Heard<NetworkMsg_Register> registered;
    orvo().Register("ann", "secret-1", "ann@example.org", registered.Callback());
    EXPECT_TRUE(Wait(registered).isSuccess);
    EXPECT_FALSE(orvo().IsTokenLoaded());  // registration's reply is not read as a token

    const auto wrong = LogIn("secret-2");
    EXPECT_FALSE(wrong.isSuccess);
    EXPECT_EQ(wrong.error, "Wrong username or password");
    EXPECT_FALSE(orvo().IsTokenLoaded());

    const auto login = LogIn("secret-1");
    ASSERT_TRUE(login.isSuccess);
    // The server's tokens are exactly 64 lowercase hexadecimal digits.
    EXPECT_TRUE(std::regex_match(login.token, std::regex("[0-9a-f]{64}")));
    EXPECT_EQ(engine::Prefs::GetString(OrvoManager::kTokenKey), login.token);

    Heard<NetworkMsg_Authenticate> fresh;
    orvo().Authenticate(fresh.Callback());
    const auto renewed = Wait(fresh);
    ASSERT_TRUE(renewed.isSuccess);
    EXPECT_NE(renewed.token, login.token);
    EXPECT_EQ(orvo().Token(), renewed.token);

    // The replaced token no longer works; the stored one still does.
    orvo().SetToken(login.token);
    Heard<NetworkMsg_Authenticate> stale;
    orvo().Authenticate(stale.Callback());
    EXPECT_FALSE(Wait(stale).isSuccess);
    EXPECT_EQ(orvo().Token(), login.token);  // a refusal leaves the stored token alone
    orvo().ClearAll();
}

TEST_F(RealServerTest, PingAndServerTimeAnswer) {
    std::optional<bool> pinged;
    orvo().SendPing([&](bool ok) { pinged = ok; });
    ASSERT_TRUE(PumpUntil(harness, [&] { return pinged.has_value(); }));
    EXPECT_TRUE(*pinged);

    Heard<NetworkMsg_GetServerTime> heard;
    orvo().GetServerTime(heard.Callback());
    const auto reply = Wait(heard);
    ASSERT_TRUE(reply.isSuccess);
    const auto time = UtilsTimer::StringToDateTime(reply.time);
    ASSERT_TRUE(time) << reply.time;
    // Replies carry whole seconds, so the local time is cut to seconds too. The comparison uses
    // the system clock, so a server answering in a local time hours away from it would fail the 5
    // s margin.
    const auto now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    EXPECT_LE(std::chrono::abs(*time - now), std::chrono::seconds(5));
}

TEST_F(RealServerTest, TheClockTakesTheServersTime) {
    // Fetching the clock is enough to make it ask for the time; no request is made by hand. Until
    // a reply is taken, a fresh install holds kEarliest, which is what the wait watches for.
    UtilsTimer& clock = *UtilsCenter::Get<UtilsTimer>(UtilsId::TIMER);
    ASSERT_TRUE(PumpUntil(harness, [&] { return clock.server_time != UtilsTimer::kEarliest; }));
    const auto now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    EXPECT_LE(std::chrono::abs(clock.server_time - now), std::chrono::seconds(5));
    EXPECT_EQ(engine::Prefs::GetString("__TIME_SERVER__"),
              UtilsTimer::DateTimeToString(clock.server_time));
}

}  // namespace
}  // namespace lanesmith
