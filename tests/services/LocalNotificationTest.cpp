/*
 * Checks how LocalNotification turns its items into ids and delays, and how RecordingNotification
 * keeps that schedule in a JSON file. The fixture fixes the time zone, builds an engine on a
 * temporary data folder and adds the component. Its tests set the clock, switch or items they need
 * before Init, because Init does the scheduling, then read the result from the recorder or the
 * file. A table of cases covers the delay arithmetic, further fixture tests cover what one run
 * leaves for the next, and the last two tests cover malformed schedule text and settings.
 */
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ServiceTestSupport.h"
#include "platform/engine/Config.h"
#include "platform/engine/Object.h"
#include "platform/engine/Resources.h"
#include "platform/sdk/RecordingNotification.h"
#include "services/LocalNotification.h"

namespace lanesmith {
namespace {

using engine::RecordingNotification;
using namespace std::chrono_literals;

// Central European time with its daylight-saving rule; in 2026 summer time starts on
// Sunday 29 March. A rule string, so no time-zone database is needed.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone) {
        // Copied into a string because setenv may invalidate the pointer getenv returned.
        if (const char* old = std::getenv("TZ")) old_ = old;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~ScopedTimeZone() {
        if (old_)
            ::setenv("TZ", old_->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

private:
    // Empty when TZ was not set at all, so the destructor unsets it rather than leaving an empty
    // value behind.
    std::optional<std::string> old_;
};

// POSIX offsets count westward, so CET-1 means UTC+1. M3.5.0 is the last Sunday of March, at 02:00
// by default, and M10.5.0/3 the last Sunday of October at 03:00.
constexpr const char* kBerlin = "CET-1CEST,M3.5.0,M10.5.0/3";

// The 250 ms given to both noons below show up in the expected delays: 12:00:00.250 to 18:30 is
// 23,400,000 - 250 = 23,399,750 ms, so a clock cut to whole seconds would fail the table.
LocalNotification::TimePoint Utc(std::int64_t seconds, int milliseconds = 0) {
    return LocalNotification::TimePoint{std::chrono::seconds(seconds) +
                                        std::chrono::milliseconds(milliseconds)};
}
// Wednesday 25 March 2026, 12:00:00.250 in Berlin (11:00:00.250 UTC).
const auto kWednesdayNoon = Utc(1774436400, 250);
// Saturday 28 March 2026, 12:00:00.250 in Berlin, the day before summer time starts.
const auto kSaturdayNoon = Utc(1774695600, 250);

NotificationItem Item(NotificationType type, NotificationTimeType time) {
    NotificationItem item;
    // Base id of the expected schedules: with the fixture's repeatitionID of 100, the repeats are
    // 10, 110 and 210.
    item.id = 10;
    item.title = "Come back";
    item.content = "The anvil is warm";
    item.hasSound = true;
    // Set for both types, yet the Once cases expect false, so the table shows that only repeats
    // vibrate.
    item.hasVibrate = true;
    item.notificationType = type;
    item.notificationTimeType = time;
    return item;
}

// The part of a recorded entry that the table compares; delay is in milliseconds.
struct Scheduled {
    int id;
    std::int64_t delay;
    bool vibrate;
    bool operator==(const Scheduled&) const = default;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of its
// type.
void PrintTo(const Scheduled& s, std::ostream* os) {
    *os << "{id " << s.id << ", " << s.delay << " ms, vibrate " << s.vibrate << "}";
}

struct ScheduleCase {
    // Also becomes the generated test's name, so it must be unique in the table and hold only
    // letters, digits or underscores.
    const char* name;
    NotificationItem item;
    LocalNotification::TimePoint now;
    std::vector<Scheduled> expected;
    bool enabled = true;
};
void PrintTo(const ScheduleCase& c, std::ostream* os) {
    *os << c.name;
}

ScheduleCase With(const char* name, NotificationItem item, std::vector<Scheduled> expected,
                  LocalNotification::TimePoint now = kWednesdayNoon) {
    return {name, std::move(item), now, std::move(expected)};
}

// 3600 seconds three times gives delays of one, two and three hours, the first already one
// interval away.
NotificationItem Repeat3600x3() {
    auto item = Item(NotificationType::Repeat, NotificationTimeType::DelayTime);
    item.delayTime = 3600;
    item.repeatTimes = 3;
    return item;
}
// Days count from Sunday as 0, so 3 is the Wednesday of kWednesdayNoon and 1 is Monday.
NotificationItem Weekday(NotificationType type, int day, int hour, int minute, int repeats = 0) {
    auto item = Item(type, NotificationTimeType::DelayDateInWeek);
    item.dateInWeek = day;
    item.exactHour = hour;
    item.exactMinute = minute;
    item.repeatTimes = repeats;
    return item;
}
// Days are calendar days at a local hour, not blocks of 24 hours: Saturday 12:00:00.250 to Sunday
// 12:00 over the spring change is 23 h less 250 ms, or 82,799,750 ms.
NotificationItem Days(NotificationType type, int days, int hour) {
    auto item = Item(type, NotificationTimeType::DelayDate);
    item.delayDate = days;
    item.exactHour = hour;
    return item;
}
// Dates read day/month/year. The repeat count of 2 is there to show that it adds nothing: Once
// still expects one entry, and Repeat expects none.
NotificationItem OnDate(NotificationType type, const char* date, int hour) {
    auto item = Item(type, NotificationTimeType::SpecificDate);
    item.exactDate = date;
    item.exactHour = hour;
    item.repeatTimes = 2;
    return item;
}
// Zero repeats means no entry at all, not a single first one.
NotificationItem NoRepeats() {
    auto item = Repeat3600x3();
    item.repeatTimes = 0;
    return item;
}
NotificationItem OnceAfterAMinute() {
    auto item = Item(NotificationType::Once, NotificationTimeType::DelayTime);
    item.delayTime = 60;
    return item;
}
// Uses an item that otherwise yields three entries, so the empty result can only come from the
// switch.
ScheduleCase Disabled() {
    ScheduleCase c = With("Disabled", Repeat3600x3(), {});
    c.enabled = false;
    return c;
}

// Shared by TEST_P and TEST_F tests; GetParam may be called only in the former.
struct LocalNotificationTest : ::testing::TestWithParam<ScheduleCase> {
    LocalNotificationTest() {
        notifications =
            engine::Object::Create("ThirdPartySystem")->AddComponent<LocalNotification>();
        notifications->repeatitionID = 100;
        notifications->_enableNotify = true;
    }
    RecordingNotification& recording() {
        // Requires the current notification to be a RecordingNotification, as the cast gives null
        // for another kind.
        return *dynamic_cast<RecordingNotification*>(notifications->CurrentNotification());
    }
    std::vector<Scheduled> Schedule() {
        std::vector<Scheduled> out;
        for (const auto& e : recording().entries()) out.push_back({e.id, e.delay, e.hasVibrate});
        return out;
    }
    std::filesystem::path file() const { return harness.dataDir() / "notifications.json"; }

    // Declared before the harness so that the zone is set before the engine starts and restored
    // only after it is gone.
    ScopedTimeZone zone{kBerlin};
    testing::EngineHarness harness;
    LocalNotification* notifications = nullptr;
};

// Items whose time has passed are left out without renumbering the rest: the 9:00 Wednesday repeat
// loses id 10 but keeps 110 and 210. Its 590,399,750 ms is 168 h to next Wednesday, less 3 h for
// the earlier hour, 1 h for summer time and 250 ms.
TEST_P(LocalNotificationTest, SchedulesTheItemsDelaysAndIds) {
    const ScheduleCase& c = GetParam();
    notifications->_enableNotify = c.enabled;
    notifications->clock = [now = c.now] { return now; };
    notifications->notifyItems = {c.item};
    notifications->Init();
    EXPECT_EQ(Schedule(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Items, LocalNotificationTest,
    ::testing::Values(
        With("RepeatEveryHourThreeTimes", Repeat3600x3(),
             {{10, 3'600'000, true}, {110, 7'200'000, true}, {210, 10'800'000, true}}),
        With("OnceNeverVibrates", OnceAfterAMinute(), {{10, 60'000, false}}),
        With("TodaysWeekdayWithTheTimeAhead", Weekday(NotificationType::Once, 3, 18, 30),
             {{10, 23'399'750, false}}),
        With("TodaysWeekdayWithTheTimePassed", Weekday(NotificationType::Once, 3, 9, 0), {}),
        With("RepeatedWeekdayPassedTodayKeepsTheLaterWeeks",
             Weekday(NotificationType::Repeat, 3, 9, 0, 3),
             {{110, 590'399'750, true}, {210, 1'195'199'750, true}}),
        With("AWeekdayEarlierInTheWeekIsNextWeek", Weekday(NotificationType::Once, 1, 8, 15),
             {{10, 414'899'750, false}}),
        With("TomorrowEvening", Days(NotificationType::Once, 1, 19), {{10, 111'599'750, false}}),
        With("TomorrowNoonAcrossTheSpringChangeIsAnHourShorter",
             Days(NotificationType::Once, 1, 12), {{10, 82'799'750, false}}, kSaturdayNoon),
        With("SpecificDate", OnDate(NotificationType::Once, "01/04/2026", 8),
             {{10, 586'799'750, false}}),
        With("SpecificDateInThePast", OnDate(NotificationType::Once, "24/03/2026", 8), {}),
        With("SpecificDateIsNeverRepeated", OnDate(NotificationType::Repeat, "01/04/2026", 8), {}),
        With("NotADate", OnDate(NotificationType::Once, "31/02/2026", 8), {}),
        With("NoRepeatsScheduleNothing", NoRepeats(), {}), Disabled()),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LocalNotificationTest, StartCancelsWhatAFormerRunLeftAndWritesTheSchedule) {
    {
        // Gone before Init runs, so entry 999 can reach the component only through the file.
        RecordingNotification former(file());
        former.SendNotification(999, "old", "old", "", "", 5000, false, false);
    }
    testing::LogCapture log;
    notifications->clock = [] { return kWednesdayNoon; };
    notifications->notifyItems = {Repeat3600x3()};
    notifications->Init();

    EXPECT_TRUE(log.Contains("Notifications: recorded in " + file().string() + " (headless run)"));
    EXPECT_TRUE(log.Contains("enable notification"));
    EXPECT_TRUE(log.Contains("Send Notification content : The anvil is warm"));
    std::ifstream in(file());
    std::stringstream text;
    text << in.rdbuf();
    const auto json = text.str();
    // By its id: a due time's milliseconds may well read 999.
    EXPECT_EQ(json.find(R"("id": 999)"), std::string::npos) << json;
    EXPECT_NE(json.find(R"("id": 210)"), std::string::npos) << json;
    // The third repeat: 3 x 3600 s x 1000.
    EXPECT_NE(json.find(R"("delay": 10800000)"), std::string::npos) << json;
    EXPECT_NE(json.find(R"("title": "Come back")"), std::string::npos) << json;
    EXPECT_NE(json.find(R"("due": ")"), std::string::npos) << json;
    struct stat info {};
    ASSERT_EQ(::stat(file().c_str(), &info), 0);
    // The mask drops the file-type bits; what remains must be read and write for the owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // A fresh reader finds the same schedule, and cancelling one id leaves the others.
    RecordingNotification reader(file());
    reader.Init();
    ASSERT_EQ(reader.entries().size(), 3u);
    reader.CancelNotification(110);
    // Another new recorder, so the removal of 110 is seen only if cancelling wrote it to the file.
    RecordingNotification again(file());
    again.Init();
    ASSERT_EQ(again.entries().size(), 2u);
    EXPECT_EQ(again.entries()[0].id, 10);
    EXPECT_EQ(again.entries()[1].id, 210);
}

TEST_F(LocalNotificationTest, DisabledTouchesNothingAFormerRunScheduled) {
    {
        RecordingNotification former(file());
        former.SendNotification(999, "old", "old", "", "", 5000, false, false);
    }
    const auto before = std::filesystem::last_write_time(file());
    notifications->_enableNotify = false;
    notifications->notifyItems = {Repeat3600x3()};
    notifications->Init();
    // A direct send has to be refused too, not just the items handled by Init.
    notifications->SendNotification(5, "t", "c", "", "", 1000, false, false);
    EXPECT_EQ(std::filesystem::last_write_time(file()), before);
    EXPECT_EQ(Schedule(), (std::vector<Scheduled>{{999, 5000, false}}));
}

TEST_F(LocalNotificationTest, APastTimeIsSkippedWithTheLogLine) {
    testing::LogCapture log;
    notifications->clock = [] { return kWednesdayNoon; };
    // Today's weekday does not roll over to next week: 9:00 lies 10,800,250 ms before the clock's
    // noon.
    notifications->notifyItems = {Weekday(NotificationType::Once, 3, 9, 0)};
    notifications->Init();
    EXPECT_TRUE(log.Contains("can't start a notification with time <=0"));
}

TEST_F(LocalNotificationTest, AnUnreadableScheduleFileStartsAnEmptySchedule) {
    // The temporary stream closes at the end of this statement, so the broken text is on disk
    // before Init.
    std::ofstream(file()) << "{ not json";
    testing::LogCapture log;
    notifications->notifyItems = {OnceAfterAMinute()};
    notifications->Init();
    EXPECT_TRUE(log.Contains("cannot be read"));
    EXPECT_EQ(Schedule(), (std::vector<Scheduled>{{10, 60'000, false}}));
}

// Numbers that would be cast silently (a fraction, a huge value, an id past int) make the
// schedule unreadable instead.
TEST(RecordingNotificationText, NumbersOfTheWrongKindOrRangeAreUnreadable) {
    // Takes the numbers as raw text, so a case can hold a fraction or a string; the other fields
    // stay valid and cannot be the cause of a refusal.
    const auto entry = [](const std::string& id, const std::string& delay) {
        return R"({"notifications": [{"id": )" + id +
               R"(, "title": "t", "content": "c", "small_icon": "s", "big_icon": "b", "delay": )" +
               delay + R"(, "due": "d", "hasSound": true, "hasVibrate": false}]})";
    };
    // The limits are tested from both sides: -2147483648 is the smallest 32-bit int and reads,
    // while 2147483648 and 9223372036854775808 are one past the largest 32-bit and 64-bit values.
    const std::pair<std::string, bool> cases[] = {
        {entry("7", "60000"), true},       {entry("-2147483648", "0"), true},
        {entry("1e300", "0"), false},      {entry("1.5", "0"), false},
        {entry("2147483648", "0"), false}, {entry("1", "9223372036854775808"), false},
        {entry("1", "\"soon\""), false},   {R"({"notifications": "none"})", false},
    };
    for (const auto& [text, reads] : cases) {
        SCOPED_TRACE(text);
        // A new recorder for each case, so entries of an earlier text cannot be counted.
        RecordingNotification schedule("");
        EXPECT_EQ(schedule.LoadText(text), reads);
        EXPECT_EQ(schedule.entries().size(), reads ? 1u : 0u);
    }
}

TEST(LocalNotificationSettings, TheGamesRemindersReadAndBadNamesNameTheirKey) {
    testing::EngineHarness harness;
    auto* notifications =
        engine::Object::Create("ThirdPartySystem")->AddComponent<LocalNotification>();
    notifications->ApplySettings(
        engine::Resources::LoadConfig("settings").Child("LocalNotification"));
    EXPECT_GE(notifications->notifyItems.size(), 2u);

    // Each text has one wrong value: an unknown type name, a date written year first, and a
    // weekday past 6.
    const char* bad[] = {
        R"({"enableNotify":true,"repeatitionID":1,"notifyItems":[{"id":1,"title":"t",
            "content":"c","notificationType":"Twice","notificationTimeType":"DelayTime",
            "delayTime":5}]})",
        R"({"enableNotify":true,"repeatitionID":1,"notifyItems":[{"id":1,"title":"t",
            "content":"c","notificationType":"Once","notificationTimeType":"SpecificDate",
            "exactDate":"2026-04-01"}]})",
        R"({"enableNotify":true,"repeatitionID":1,"notifyItems":[{"id":1,"title":"t",
            "content":"c","notificationType":"Once","notificationTimeType":"DelayDateInWeek",
            "dateInWeek":7}]})",
    };
    // Matched to the texts above by index, so both arrays and the loop's bound change together.
    const char* key[] = {"notificationType", "exactDate", "dateInWeek"};
    for (int i = 0; i < 3; ++i) {
        try {
            notifications->ApplySettings(engine::Config::Parse(bad[i], "settings.json"));
            // Reached only when ApplySettings did not throw.
            ADD_FAILURE() << "accepted " << bad[i];
        } catch (const engine::ConfigError& e) {
            EXPECT_NE(std::string(e.what()).find(key[i]), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace lanesmith
