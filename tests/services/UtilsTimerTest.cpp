/*
 * Tests the game's clock, whose current time is a saved total plus the time run since the last
 * accepted server reply. A reply adds the gap between the old and new server times to the total,
 * sets the running time back to zero and remembers the new server time. The values are saved in
 * the preferences, so tests imitate later launches by opening a second engine on the same folder.
 * Because the clock asks for the time once it is made, the server address has to be set before it
 * is first fetched. The closing tests cover date parsing and the countdown texts.
 */
#include "services/UtilsTimer.h"

#include <gtest/gtest.h>

#include "platform/engine/Input.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Time.h"
#include "platform/sdk/DeviceClock.h"
#include "services/LocalHttpServer.h"
#include "services/OrvoGameConfiguration.h"
#include "services/OrvoManager.h"
#include "services/ServiceTestSupport.h"
#include "services/UtilsCenter.h"
#include "services/UtilsId.h"

namespace lanesmith {
namespace {

using testing::EngineHarness;
using testing::LocalHttpServer;
using testing::PumpUntil;
using testing::RawTcpServer;

// An address where nothing listens: every server-time request fails at once.
std::string DeadAddress() {
    RawTcpServer gone(RawTcpServer::Mode::CloseAtOnce);
    return gone.url();
}

void UseServer(const std::string& url) {
    OrvoGameConfiguration::SetInstance({url, "orvo/ping", "lanesmith-test"});
    OrvoManager::Instance().SetRequestTimeout(5);
}

// The text goes in without escaping, so it must hold no quotes or backslashes. "2024-05-01
// 10:00:00" yields {"state":1,"msg":"2024-05-01 10:00:00"}.
std::string TimeReply(const std::string& time) {
    return R"({"state":1,"msg":")" + time + R"("})";
}

UtilsTimer& Clock() {
    return *UtilsCenter::Get<UtilsTimer>(UtilsId::TIMER);
}

// The optional is read unchecked, so pass nothing but text that StringToDateTime accepts.
UtilsTimer::DateTime At(const char* text) {
    return *UtilsTimer::StringToDateTime(text);
}

// A launch of the game on `dataDir` whose game server answers with `serverTime` (or not at
// all when empty); returns once the clock has its reply.
struct Launch {
    Launch(const std::filesystem::path& dataDir, const std::string& serverTime)
        : harness({.dataDir = dataDir}) {
        if (serverTime.empty()) {
            // This path returns without fetching the clock, which then starts at the test's first
            // use.
            UseServer(DeadAddress());
            return;
        }
        server = std::make_unique<LocalHttpServer>();
        server->Reply("/orvo/get_server_time", 200, TimeReply(serverTime));
        server->Start();
        UseServer(server->url());
        // Makes the clock, and with it the first time request, so the address must be set by now.
        Clock();
        const auto expected = At(serverTime.c_str());
        // The wait watches the clock's server time. A saved time equal to the expected one would
        // end it before any reply, so launches that share a folder should use different times.
        EXPECT_TRUE(PumpUntil(harness, [&] { return Clock().server_time == expected; }));
    }
    EngineHarness harness;
    std::unique_ptr<LocalHttpServer> server;
};

class UtilsTimerTest : public ::testing::Test {
protected:
    // The device clock offset and the configuration are shared by the whole process and would
    // otherwise leak into the next test.
    void TearDown() override {
        engine::DeviceClock::SetOffset({});
        OrvoGameConfiguration::ResetInstance();
    }
    testing::TempDir dir;
};

TEST_F(UtilsTimerTest, RegistryHoldsOneClockUnderTimer) {
    EngineHarness harness;
    UseServer(DeadAddress());
    UtilsTimer* first = UtilsCenter::Get<UtilsTimer>(UtilsId::TIMER);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(UtilsCenter::Get<UtilsTimer>(UtilsId::TIMER), first);
    // Nothing is registered under this id, so the lookup gives null instead of making a clock.
    EXPECT_EQ(UtilsCenter::Get<UtilsTimer>(2), nullptr);
    ASSERT_NE(harness.world().FindObjectOfType<UtilsTimer::Helper>(), nullptr);
    EXPECT_EQ(first->helper->gameObject().name(), "__UTILS_TIMER__");
    // The clock gets its frames through this object, so it has to outlive a change of scene.
    EXPECT_TRUE(first->helper->gameObject().survivesSceneLoad());
}

TEST_F(UtilsTimerTest, FirstReplyOfAFreshInstallDropsTheRunningTime) {
    EngineHarness harness({.dataDir = dir.path()});
    UseServer(DeadAddress());
    UtilsTimer& clock = Clock();
    harness.AdvanceSeconds(10);
    EXPECT_EQ(clock.GetCurrentTime(), 10);

    // Until now the clock had a dead address. With a live server in place, it has to be told to
    // ask again.
    LocalHttpServer server;
    server.Reply("/orvo/get_server_time", 200, TimeReply("2024-05-01 10:00:00"));
    server.Start();
    UseServer(server.url());
    clock.CheckServerTime();
    ASSERT_TRUE(PumpUntil(harness, [&] { return clock.server_time == At("2024-05-01 10:00:00"); }));
    // A fresh install remembers the year 1 as its server time. The gap to 2024 is far over a year,
    // so nothing is added, and the 10 s already run are dropped.
    EXPECT_EQ(clock.actual_time, 0);
    EXPECT_LT(clock.play_time, 1.0);
    EXPECT_EQ(clock.GetCurrentTime(), 0);
    EXPECT_EQ(engine::Prefs::GetString("__TIME_SERVER__"), "2024-05-01 10:00:00");
}

TEST_F(UtilsTimerTest, TwoLaunchesAnHourApartAdvanceByTheServersHour) {
    {
        Launch first(dir.path(), "2024-05-01 10:00:00");
        first.harness.AdvanceSeconds(30);  // replaced by the server's time below
        EXPECT_EQ(Clock().GetCurrentTime(), 30);
    }
    Launch second(dir.path(), "2024-05-01 11:00:00");
    // The first launch saves a total of 0 and 30 s of running time. The reply adds the 3600 s
    // between the two server times and drops the 30 s, giving 3600 and not 3630. The upper bound
    // of 3602 leaves room for frames stepped while waiting.
    EXPECT_EQ(Clock().actual_time, 3600);
    EXPECT_GE(Clock().GetCurrentTime(), 3600);
    EXPECT_LT(Clock().GetCurrentTime(), 3602);
}

// Headless runs: the clock counts the game's fixed steps alone, whatever a server says.
TEST_F(UtilsTimerTest, FollowingTheGameStepIgnoresTheServer) {
    { Launch first(dir.path(), "2024-05-01 10:00:00"); }
    LocalHttpServer server;
    server.Reply("/orvo/get_server_time", 200, TimeReply("2024-05-01 11:00:00"));
    server.Start();
    // Switched on before the clock is made, because a clock made without it would send its first
    // request straight away.
    UtilsTimer::SetFollowGameStep(true);
    {
        EngineHarness harness({.dataDir = dir.path()});
        UseServer(server.url());
        UtilsTimer& clock = Clock();
        // The condition never holds, so this runs frames for the full half second. The clock may
        // advance meanwhile, which is why the next check of 30 s starts from a measured value.
        PumpUntil(
            harness, [] { return false; }, 0.5);  // time enough for a reply
        // This is the time saved by the first launch, an hour behind what the server now offers.
        EXPECT_EQ(clock.server_time, At("2024-05-01 10:00:00")) << "no request was made";
        const std::int64_t before = clock.GetCurrentTime();
        harness.AdvanceSeconds(30);
        EXPECT_EQ(clock.GetCurrentTime(), before + 30);
    }
    // The switch is static and outlives the engine, so later tests would inherit it.
    UtilsTimer::SetFollowGameStep(false);
}

// A save left by a headless run, then a windowed launch whose first reply drops the running
// time: a rest set near the end of the simulation must not grow to the simulation's length.
TEST_F(UtilsTimerTest, ARestSetWhileFollowingTheGameStepKeepsItsLengthLater) {
    std::int64_t restEnd = 0;
    UtilsTimer::SetFollowGameStep(true);
    {
        EngineHarness harness({.dataDir = dir.path()});
        Clock();  // made on first use, as the main menu does
        harness.AdvanceSeconds(967);
        // Worked through: the rest ends at 967 + 30 = 997 and the run stops at 972, leaving 25 s.
        // If the reply dropped those 972 s as running time, the rest would seem to last 997 s. The
        // lower bound of 23 allows for frames stepped during the later launch.
        restEnd = Clock().GetCurrentTime() + 30;
        harness.AdvanceSeconds(5);
    }
    UtilsTimer::SetFollowGameStep(false);
    Launch later(dir.path(), "2024-05-01 10:00:00");
    const std::int64_t remaining = restEnd - Clock().GetCurrentTime();
    EXPECT_LE(remaining, 25);
    EXPECT_GE(remaining, 23);
}

TEST_F(UtilsTimerTest, AGapOfMoreThanAYearIsNotCounted) {
    {
        Launch first(dir.path(), "2023-01-01 00:00:00");
        first.harness.AdvanceSeconds(100);
    }
    // The gap is 366 days and one second, or 31622401 s, which is over the limit of 31536000 s.
    Launch second(dir.path(), "2024-01-02 00:00:01");  // 366 days later
    EXPECT_EQ(Clock().actual_time, 0);
    EXPECT_LT(Clock().GetCurrentTime(), 2);  // the 100 s of running time are dropped too
}

struct GapCase {
    const char* name;
    std::int64_t gap;
    std::int64_t counted;
};

class UtilsTimerGapTest : public UtilsTimerTest, public ::testing::WithParamInterface<GapCase> {};

// Hands replies straight to the clock; the dead address keeps a real reply from interfering. A gap
// beyond the limit adds nothing, yet the running time is still cleared and the new server time
// still taken, so the next gap is measured from there.
TEST_P(UtilsTimerGapTest, ReplyAddsTheServersGapWithinAYearEitherWay) {
    EngineHarness harness({.dataDir = dir.path()});
    UseServer(DeadAddress());
    UtilsTimer& clock = Clock();
    clock.server_time = At("2024-06-01 12:00:00");
    clock.actual_time = 1000;
    clock.play_time = 42.5;

    NetworkMsg_GetServerTime reply(true, "");
    reply.time =
        UtilsTimer::DateTimeToString(clock.server_time + std::chrono::seconds(GetParam().gap));
    clock.OnServerTime(reply);
    EXPECT_EQ(clock.actual_time, 1000 + GetParam().counted);
    EXPECT_EQ(clock.play_time, 0);
    EXPECT_EQ(UtilsTimer::DateTimeToString(clock.server_time), reply.time);
}

// The limit is 365 days of 86400 s, or 31536000 s, and it is inclusive in both directions. A
// server that steps back lowers the total, even below zero: an hour back takes 1000 to -2600.
INSTANTIATE_TEST_SUITE_P(Gaps, UtilsTimerGapTest,
                         ::testing::Values(GapCase{"Hour", 3600, 3600}, GapCase{"Zero", 0, 0},
                                           GapCase{"ExactlyAYear", 31536000, 31536000},
                                           GapCase{"OverAYear", 31536001, 0},
                                           GapCase{"BackAnHour", -3600, -3600},
                                           GapCase{"BackAYear", -31536000, -31536000},
                                           GapCase{"BackOverAYear", -31536001, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UtilsTimerTest, AReplyThatIsNotAnExactTimeChangesNothing) {
    EngineHarness harness({.dataDir = dir.path()});
    UseServer(DeadAddress());
    UtilsTimer& clock = Clock();
    clock.server_time = At("2024-06-01 12:00:00");
    clock.actual_time = 77;
    clock.play_time = 5;
    // The format is exact: wrong separators, missing seconds, stray spaces, impossible dates such
    // as 30 February, hour 24 and year 0 are all refused. A refused reply must not clear the
    // running time either, or play time would be lost.
    for (const char* text :
         {"2024/06/01 13:00:00", "2024-06-01T13:00:00", "2024-06-01 13:00", "2024-13-01 00:00:00",
          "2024-02-30 10:00:00", "2024-06-01 24:00:00", "2024-06-01 13:00:00 ",
          " 2024-06-01 13:00:00", "0000-01-01 00:00:00", "", "soon"}) {
        NetworkMsg_GetServerTime reply(true, "");
        reply.time = text;
        clock.OnServerTime(reply);
        EXPECT_EQ(clock.actual_time, 77) << text;
        EXPECT_EQ(clock.server_time, At("2024-06-01 12:00:00")) << text;
        EXPECT_EQ(clock.play_time, 5) << text;
    }
    // The time text is valid here, so it is the failure flag alone that makes the clock ignore it.
    NetworkMsg_GetServerTime failed(false, OrvoManager::kTransportFailure);
    failed.time = "2024-06-01 13:00:00";
    clock.OnServerTime(failed);
    EXPECT_EQ(clock.actual_time, 77);
}

TEST_F(UtilsTimerTest, ChangingTheDeviceClockDoesNotMoveTheClock) {
    {
        EngineHarness harness({.dataDir = dir.path()});
        UseServer(DeadAddress());
        UtilsTimer& clock = Clock();
        harness.AdvanceSeconds(2);
        // Moves the device's date 400 days ahead, then 48 hours behind its true value. The three
        // stretches of 2 s must still add up to 6.
        engine::DeviceClock::SetOffset(std::chrono::hours(24 * 400));
        harness.AdvanceSeconds(2);
        engine::DeviceClock::SetOffset(-std::chrono::hours(48));
        harness.AdvanceSeconds(2);
        EXPECT_EQ(clock.GetCurrentTime(), 6);
    }
    // Closed, the date moved on ten days, opened again with no server: nothing is skipped.
    engine::DeviceClock::SetOffset(std::chrono::hours(24 * 10));
    EngineHarness harness({.dataDir = dir.path()});
    UseServer(DeadAddress());
    EXPECT_EQ(Clock().GetCurrentTime(), 6);
}

TEST_F(UtilsTimerTest, RunsOnRealTimeWhateverTheTimeScale) {
    EngineHarness harness;
    UseServer(DeadAddress());
    UtilsTimer& clock = Clock();
    // A scale of 0 freezes scaled game time, so a clock built on that would stay at 0 here.
    engine::Time::SetTimeScale(0);
    harness.AdvanceSeconds(5);
    EXPECT_EQ(clock.GetCurrentTime(), 5);
}

TEST_F(UtilsTimerTest, SavedOnPauseAndWhenTheGameEnds) {
    {
        EngineHarness harness({.dataDir = dir.path()});
        UseServer(DeadAddress());
        Clock();
        harness.AdvanceSeconds(3.5);
        engine::Input::Inject({engine::InputEventType::Pause});
        harness.Step();
        // A second store opened on the same folder reads what was really written, not what the
        // running game holds in memory.
        engine::PrefsStore onDisk(dir.path());
        onDisk.Open();
        // The running time is saved in whole seconds, so 3.5 becomes 3. The default of -1 tells a
        // missing key from a saved 0.
        EXPECT_EQ(onDisk.GetInt("__OFFLINE_TIME__", -1), 3);
        EXPECT_EQ(onDisk.GetString("__TIME_ACTUAL__"), "0");
        EXPECT_EQ(onDisk.GetString("__TIME_SERVER__"), "0001-01-01 00:00:00");
        harness.AdvanceSeconds(2);
    }
    engine::PrefsStore onDisk(dir.path());
    onDisk.Open();
    // The pause saved 3; closing the engine saves again after 2 more seconds, and about 5.5 is cut
    // to 5.
    EXPECT_EQ(onDisk.GetInt("__OFFLINE_TIME__", -1), 5);
}

TEST_F(UtilsTimerTest, BrokenStoredValuesStartFromZero) {
    {
        EngineHarness harness({.dataDir = dir.path()});
        // A number with trailing letters is refused as a whole, not read as 12. The intact running
        // time of 4 is still used, so one broken value does not discard the others.
        engine::Prefs::SetString("__TIME_ACTUAL__", "12x");
        engine::Prefs::SetString("__TIME_SERVER__", "yesterday");
        engine::Prefs::SetInt("__OFFLINE_TIME__", 4);
        engine::Prefs::Flush();
    }
    EngineHarness harness({.dataDir = dir.path()});
    UseServer(DeadAddress());
    // Listening starts before the clock is made, because that is when the stored values are read.
    testing::LogCapture log;
    UtilsTimer& clock = Clock();
    EXPECT_EQ(clock.actual_time, 0);
    EXPECT_EQ(clock.server_time, UtilsTimer::kEarliest);
    EXPECT_EQ(clock.GetCurrentTime(), 4);
    EXPECT_TRUE(log.Contains("__TIME_ACTUAL__") || log.Contains("12x"));
}

TEST(UtilsTimerTextTest, DateTimeRoundTrip) {
    EXPECT_EQ(UtilsTimer::DateTimeToString(UtilsTimer::kEarliest), "0001-01-01 00:00:00");
    // Covers both ends of the supported range and a leap day; each text must come back unchanged.
    for (const char* text : {"0001-01-01 00:00:00", "2024-02-29 23:59:59", "9999-12-31 23:59:59"}) {
        auto parsed = UtilsTimer::StringToDateTime(text);
        ASSERT_TRUE(parsed) << text;
        EXPECT_EQ(UtilsTimer::DateTimeToString(*parsed), text);
    }
    EXPECT_EQ(*UtilsTimer::StringToDateTime("2024-05-01 11:00:00") -
                  *UtilsTimer::StringToDateTime("2024-05-01 10:00:00"),
              std::chrono::seconds(3600));
}

// One duration in seconds and the text expected from each of the three formatters.
struct FormatCase {
    std::int64_t seconds;
    const char* longText;
    const char* shortText;
    const char* estimate;
};

TEST(UtilsTimerTextTest, RemainingTimeFormatters) {
    // Leading units that are zero are left out, but zeros after the first shown unit stay: 7200
    // gives "02h 00m 00s". The short form keeps at least minutes and seconds. The estimate names
    // the largest unit, rounded down, so 90061 s is "~1 day". For -65, division toward zero gives
    // -1 minute and -5 seconds; the short form shows both, while the long form leaves out the
    // negative minute.
    const FormatCase cases[] = {
        {0, "00s", "00:00", "<1 min"},
        {5, "05s", "00:05", "<1 min"},
        {59, "59s", "00:59", "<1 min"},
        {65, "01m 05s", "01:05", "~1 min"},
        {120, "02m 00s", "02:00", "~2 min"},
        {3661, "01h 01m 01s", "01:01:01", "~1 hour"},
        {7200, "02h 00m 00s", "02:00:00", "~2 hour"},
        {90061, "01d 01h 01m 01s", "01:01:01:01", "~1 day"},
        {172800, "02d 00h 00m 00s", "02:00:00:00", "~2 day"},
        {3 * 86400 + 5, "03d 00h 00m 05s", "03:00:00:05", "~3 day"},
        {100 * 86400, "100d 00h 00m 00s", "100:00:00:00", "~100 day"},
        // An expired lock: negative parts (callers test the lock before formatting).
        {-5, "-05s", "00:-05", "<1 min"},
        {-65, "-05s", "-01:-05", "<1 min"},
    };
    for (const FormatCase& c : cases) {
        EXPECT_EQ(UtilsTimer::RemainTimeToStringLong(c.seconds), c.longText) << c.seconds;
        EXPECT_EQ(UtilsTimer::RemainTimeToStringShort(c.seconds), c.shortText) << c.seconds;
        EXPECT_EQ(UtilsTimer::RemainTimeToStringEstimate(c.seconds), c.estimate) << c.seconds;
    }
}

}  // namespace
}  // namespace lanesmith
