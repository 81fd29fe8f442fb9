/*
 * Checks the analytics file, the UTC stamps and device clock, push messages and the opening of web
 * pages. The services are reached through static functions, so the tests that need a running
 * engine create an EngineHarness first, and the services work within its lifetime. Analytics is
 * checked by reading its file of JSON lines back, push messages by stepping a frame between
 * sending and receiving, and the browser by its log messages, since a headless run opens nothing.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/engine/UtcStamp.h"
#include "platform/net/Json.h"
#include "platform/sdk/AnalyticsService.h"
#include "platform/sdk/Browser.h"
#include "platform/sdk/DeviceClock.h"
#include "platform/sdk/PushMessaging.h"
#include "support/EngineHarness.h"

namespace lanesmith::engine {
namespace {

// A line that does not parse fails the test and is left out of the result. EXPECT is used because
// ASSERT needs a function returning void.
std::vector<Json> ReadLines(const std::filesystem::path& path) {
    std::vector<Json> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        auto json = Json::Parse(line);
        EXPECT_TRUE(json && json->IsObject()) << line;
        if (json) lines.push_back(*json);
    }
    return lines;
}

// The result of ReadField is not checked: a field it does not fill in comes back as an empty
// string, which then fails the caller's comparison.
std::string Text(const Json& json, const char* key) {
    std::string value;
    json.ReadField(key, value);
    return value;
}

TEST(AnalyticsServiceTest, EveryCallIsOneStampedLine) {
    lanesmith::testing::EngineHarness harness;
    AnalyticsService::SetCurrentScreen("Main menu", "main");
    AnalyticsService::LogEvent("Gameplay", "Start game", 3);
    AnalyticsService::LogEvent("Gameplay", "Gold earn", 12.5);
    // Too large for 32 bits, so it shows that the value is not narrowed on its way to the file and
    // back.
    AnalyticsService::LogEvent("Gameplay", "Big", std::int64_t{9000000000});
    AnalyticsService::LogEvent("Shop", "Purchase Item", std::string_view("videoads"));
    // The literal is split because a hex escape takes in every hex digit after it, and b is one.
    // The byte FF cannot occur in UTF-8; it is expected back as U+FFFD, the bytes EF BF BD.
    AnalyticsService::LogEvent("Bad", "Bytes",
                               std::string_view("a\xFF"
                                                "b"));

    const auto path = AnalyticsService::FilePath();
    EXPECT_EQ(path, harness.dataDir() / "analytics.jsonl");
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // Only the owner may read or write the file.
    EXPECT_EQ(info.st_mode & 0777, 0600);

    const auto lines = ReadLines(path);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(Text(lines[0], "type"), "screen");
    EXPECT_EQ(Text(lines[0], "screen"), "Main menu");
    EXPECT_EQ(Text(lines[0], "class"), "main");
    EXPECT_EQ(Text(lines[1], "name"), "Gameplay");
    EXPECT_EQ(Text(lines[1], "param"), "Start game");
    int i = 0;
    EXPECT_TRUE(lines[1].ReadField("value", i));
    EXPECT_EQ(i, 3);
    double d = 0;
    lines[2].ReadField("value", d);
    EXPECT_EQ(d, 12.5);
    std::int64_t big = 0;
    lines[3].ReadField("value", big);
    EXPECT_EQ(big, 9000000000);
    EXPECT_EQ(Text(lines[4], "value"), "videoads");
    EXPECT_EQ(Text(lines[5], "value"),
              "a\xEF\xBF\xBD"
              "b");
    for (const Json& line : lines) {
        const std::string stamp = Text(line, "time");
        ASSERT_EQ(stamp.size(), 24u) << stamp;  // 2025-03-01T12:34:56.789Z
        EXPECT_EQ(stamp[10], 'T');
        EXPECT_EQ(stamp.back(), 'Z');
    }
}

// The file size limit plays a full disk without root: a write past it fails (EFBIG)
// after writing what fits, as write() does when the disk fills.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        // Going over the limit raises SIGXFSZ, which by default kills the process, so it is
        // ignored before the limit is lowered. The destructor goes the other way round: the limit
        // first, then the handler.
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &old_);
        rlimit limit = old_;
        // Only the soft limit changes. The hard limit stays, so the old value can be put back
        // without privileges. The limit holds for every file the process writes, so keep the
        // object's scope short.
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

TEST(AnalyticsServiceTest, LinesAreWholeOrAbsentWhenTheDiskFills) {
    lanesmith::testing::EngineHarness harness;
    AnalyticsService::LogEvent("Gameplay", "Start game", 1);
    const auto path = AnalyticsService::FilePath();
    const std::string before = ReadAll(path);
    {
        // Room for a part of the next line only.
        FileSizeLimit full(before.size() + 20);
        // The time stamp alone has 24 characters, so this line cannot fit in the 20 bytes left.
        AnalyticsService::LogEvent("Gameplay", "Gold earn", 2);
    }
    EXPECT_EQ(ReadAll(path), before) << "the cut line was taken back";
    // A line an earlier run left unfinished is cut off before the next one is written.
    std::ofstream(path, std::ios::app | std::ios::binary) << "{\"time\":\"2025";
    AnalyticsService::LogEvent("Gameplay", "Gold earn", 3);
    const std::string after = ReadAll(path);
    // Searching backwards from position 0 can match only there, so this asks whether the file
    // still starts with the first line unchanged.
    ASSERT_EQ(after.rfind(before, 0), 0u);
    EXPECT_EQ(after.back(), '\n');
    const auto lines = ReadLines(path);  // every line parses
    // The lines with values 1 and 3; neither the line with value 2 nor the unfinished tail left a
    // trace.
    ASSERT_EQ(lines.size(), 2u);
    int value = 0;
    lines[1].ReadField("value", value);
    EXPECT_EQ(value, 3);
}

TEST(AnalyticsServiceTest, StampFollowsTheDeviceClockInUtc) {
    using namespace std::chrono;
    const sys_seconds when =
        sys_days{year{2025} / March / 1} + hours{12} + minutes{34} + seconds{56};
    EXPECT_EQ(UtcStamp::Text(when + milliseconds{789}), "2025-03-01T12:34:56.789Z");
    EXPECT_EQ(UtcStamp::FileName(when + milliseconds{789}), "20250301T123456Z");
    DeviceClock::SetOffset(hours{24});
    // The two clocks are read at slightly different moments, in an order C++ leaves open, so the
    // difference may fall just short of 24 hours; the spare hour allows for that.
    EXPECT_GE(DeviceClock::Now() - system_clock::now(), hours{23});
    // The offset is shared by the whole process and would shift the clock of later tests if left
    // set.
    DeviceClock::SetOffset({});
}

TEST(PushMessagingTest, TokenAndMessagesArriveOnTheNextFrame) {
    lanesmith::testing::EngineHarness harness;
    std::vector<std::string> tokens;
    std::vector<std::string> bodies;
    auto tokenHandler = PushMessaging::TokenReceived().Connect(
        [&](const std::string& token) { tokens.push_back(token); });
    auto messageHandler = PushMessaging::MessageReceived().Connect(
        [&](const PushMessage& m) { bodies.push_back(m.body); });
    EXPECT_TRUE(PushMessaging::IsStarted());
    // Connecting does not deliver the token at once; it waits for the frame, so handlers connected
    // before the first Step miss nothing.
    EXPECT_TRUE(tokens.empty());
    harness.Step();
    ASSERT_EQ(tokens.size(), 1u);
    EXPECT_EQ(tokens[0].size(), 32u);

    PushMessaging::Send({.title = "Hi", .body = "Forge is ready"});
    EXPECT_TRUE(bodies.empty());
    harness.Step();
    EXPECT_EQ(bodies, std::vector<std::string>{"Forge is ready"});

    messageHandler.Disconnect();
    PushMessaging::Send({.body = "unheard"});
    // The message is sent after the handler has gone, so the count stays at 1.
    harness.Step();
    EXPECT_EQ(bodies.size(), 1u);
}

TEST(PushMessagingTest, ConnectionOutlivingItsServiceIsHarmless) {
    SdkConnection survivor;
    {
        lanesmith::testing::EngineHarness harness;
        survivor = PushMessaging::MessageReceived().Connect([](const PushMessage&) {});
        EXPECT_TRUE(survivor.connected());
    }
    // The harness has ended, and its services with it. The connection has to notice this by
    // itself, and the Disconnect that follows must do nothing.
    EXPECT_FALSE(survivor.connected());
    survivor.Disconnect();
}

// Only web pages leave the game; a headless game writes the address to the log instead.
TEST(Browser, HandsOnlyWebAddressesToTheBackend) {
    const struct {
        const char* url;
        bool web;
    } cases[] = {
        {"https://store.example.com/apps/lanesmith", true},
        {"http://example.com", true},
        {"https://", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"--help", false},
        {"https://example.com/a b", false},
        {"", false},
    };
    testing::EngineHarness harness;
    for (const auto& c : cases) {
        std::vector<std::string> logged;
        const int id = Log::Subscribe([&](const LogMessage& m) { logged.push_back(m.text); });
        // The return value of OpenURL is false for good and bad addresses alike here, so only the
        // logged text below tells whether an address was passed on.
        EXPECT_EQ(Browser::IsWebAddress(c.url), c.web) << c.url;
        EXPECT_FALSE(Browser::OpenURL(c.url)) << "headless opens nothing";
        // The subscriber refers to the local vector, so it is removed before the ASSERT below,
        // which may leave the test early.
        Log::Unsubscribe(id);
        // A refused address is logged too, with another text, so one message is expected in either
        // case.
        ASSERT_EQ(logged.size(), 1u) << c.url;
        EXPECT_EQ(logged[0] == std::string("open in the browser: ") + c.url, c.web) << logged[0];
    }
}

}  // namespace
}  // namespace lanesmith::engine
