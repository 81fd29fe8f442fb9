/*
 * Turns configured items into delays in milliseconds and hands them to the platform's notification
 * service. ApplySettings has to run before Init, because Init schedules whatever notifyItems holds
 * at that moment. Each item goes through SetupNotify to ScheduleOnce or ScheduleRepeat, which work
 * out the delay and end in SendNotification, where disabled notifications and delays of zero or
 * less are dropped. Delays to a date are built from local calendar fields, not from multiples of
 * 24 hours, so they follow daylight-saving changes.
 */
#include "services/LocalNotification.h"

#include <ctime>
#include <exception>

#include "platform/engine/Config.h"
#include "platform/engine/Log.h"
#include "platform/sdk/DeviceClock.h"
#include "platform/sdk/INotification.h"
#include "platform/sdk/NotificationPlatform.h"

namespace lanesmith {
namespace {

using engine::Log;
using TimePoint = LocalNotification::TimePoint;

std::tm LocalDate(TimePoint when) {
    // floor rounds down to the whole second, for moments before 1970 too, where a plain cast would
    // round up.
    const std::time_t seconds =
        std::chrono::system_clock::to_time_t(std::chrono::floor<std::chrono::seconds>(when));
    std::tm local{};
    localtime_r(&seconds, &local);
    return local;
}

// The moment the local wall clock reads that time; days, hours ... past their range carry
// over, as on a calendar. Daylight-saving changes are the time zone's own.
TimePoint FromLocal(int year, int month, int day, int hour, int minute, int second) {
    // tm counts years from 1900 and months from 0. mktime normalises the rest, so day 33 of
    // January becomes 2 February; TargetDelay relies on this when it adds days past the end of a
    // month.
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    // A negative value lets mktime decide whether daylight saving applies on that date; a fixed 0
    // would put summer times an hour off.
    local.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&local));
}

std::int64_t MillisecondsBetween(TimePoint from, TimePoint to) {
    // duration_cast truncates toward zero.
    return std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count();
}

}  // namespace

LocalNotification::LocalNotification() : clock(&engine::DeviceClock::Now) {}
LocalNotification::~LocalNotification() = default;

void LocalNotification::ApplySettings(const engine::Config& section) {
    _enableNotify = section.Bool("enableNotify");
    repeatitionID = section.Int("repeatitionID");
    // Cleared first, so applying settings again replaces the items instead of adding a second copy
    // of each.
    notifyItems.clear();
    for (const engine::Config& item : section.Array("notifyItems"))
        notifyItems.push_back(NotificationItem::FromConfig(item));
}

void LocalNotification::Init() {
    Log::Info("try to create notification crossplatform");
    notification = engine::NotificationPlatform::Create();
    Log::Info("Created notification crossplatform");
    // A platform failure is logged and start-up goes on; the service object is kept, and the
    // scheduling below still uses it.
    try {
        notification->Init();
    } catch (const std::exception& e) {
        Log::Error(std::string("error on Init Android ") + e.what());
    }
    if (enableNotify()) {
        Log::Info("enable notification");
        // The cancel has to come before the scheduling: the other way round it would remove the
        // new notifications as well.
        CancelAllNotification();
        SetupNewNotification();
    }
}

void LocalNotification::SendNotification(int id, const std::string& title,
                                         const std::string& content, const std::string& small_icon,
                                         const std::string& big_icon, std::int64_t delay,
                                         bool hasSound, bool hasVibrate) {
    if (!enableNotify()) return;
    // The schedulers do not filter: a moment already past arrives here as a negative delay and an
    // unreadable exactDate as 0, and both stop at this test.
    if (delay <= 0) {
        Log::Info("can't start a notification with time <=0");
        return;
    }
    // There is no service until Init has created it.
    if (!notification) return;
    notification->SendNotification(id, title, content, small_icon, big_icon, delay, hasSound,
                                   hasVibrate);
    Log::Info("Send Notification content : " + content);
}

void LocalNotification::CancelNotification(int id) {
    if (notification)
        notification->CancelNotification(id);
    else
        Log::Info("Cancel notification");
}

void LocalNotification::CancelAllNotification() {
    if (notification) notification->CancelAllNotification();
}

void LocalNotification::SetupNewNotification() {
    if (!notification) return;
    for (const NotificationItem& item : notifyItems) SetupNotify(item);
}

void LocalNotification::SetupNotify(const NotificationItem& item) {
    switch (item.notificationType) {
        case NotificationType::Once:
            ScheduleOnce(item);
            break;
        case NotificationType::Repeat:
            ScheduleRepeat(item);
            break;
    }
}

void LocalNotification::OnApplicationPause(bool paused) {
    if (notification) notification->OnApplicationPause(paused);
}

void LocalNotification::ScheduleOnce(const NotificationItem& item) {
    std::int64_t delay = 0;
    switch (item.notificationTimeType) {
        case NotificationTimeType::DelayTime:
            // Widened before multiplying: 30 days are 2,592,000 s, and the 2,592,000,000 ms they
            // make do not fit a 32-bit int.
            delay = std::int64_t{item.delayTime} * 1000;
            break;
        case NotificationTimeType::DelayDate:
            delay = TargetDelay(item.delayDate, item);
            Log::Info("Notification " + std::to_string(item.id) + " delay " +
                      std::to_string(delay) + " ms");
            break;
        case NotificationTimeType::DelayDateInWeek:
            // When today is the weekday but the time of day has passed, the delay is negative and
            // the item is skipped, not moved to next week.
            delay = TargetDelay(DaysToWeekday(item), item);
            break;
        case NotificationTimeType::SpecificDate:
            delay = SpecificDateDelay(item);
            break;
    }
    // A one-time notification never vibrates.
    SendNotification(item.id, item.title, item.content, item.small_icon, item.big_icon, delay,
                     item.hasSound, false);
}

void LocalNotification::ScheduleRepeat(const NotificationItem& item) {
    // A fixed date has no interval to repeat at, so such an item schedules nothing.
    if (item.notificationTimeType == NotificationTimeType::SpecificDate) return;
    for (int i = 0; i < item.repeatTimes; ++i) {
        std::int64_t delay = 0;
        switch (item.notificationTimeType) {
            case NotificationTimeType::DelayTime:
                // Counted from i + 1, so the first one waits a full interval: a delayTime of 3600
                // gives 3,600,000, then 7,200,000, then 10,800,000 ms.
                delay = std::int64_t{item.delayTime} * (i + 1) * 1000;
                break;
            case NotificationTimeType::DelayDate:
                // The interval is in whole days: a delayDate of 2 gives days 2, 4 and 6 from
                // today, each at the same time of day.
                delay = TargetDelay((i + 1) * item.delayDate, item);
                break;
            case NotificationTimeType::DelayDateInWeek:
                // The first is the coming weekday and the others follow at 7-day steps. If today's
                // time has passed, only the repeat with i = 0 is dropped.
                delay = TargetDelay(DaysToWeekday(item) + 7 * i, item);
                break;
            case NotificationTimeType::SpecificDate:
                break;
        }
        // Each repeat needs an id of its own: id 100 with a step of 10 gives 100, 110 and 120. The
        // step must also keep these clear of the other items' ids.
        SendNotification(item.id + i * repeatitionID, item.title, item.content, item.small_icon,
                         item.big_icon, delay, item.hasSound, item.hasVibrate);
    }
}

std::int64_t LocalNotification::TargetDelay(int days, const NotificationItem& item) const {
    // The clock is read once, so the date and the subtraction below agree even when midnight falls
    // between them.
    const TimePoint now = clock();
    const std::tm today = LocalDate(now);
    // Example without a clock change: at 20:00, for an item at 09:00, days = 1 gives 13 hours,
    // 46,800,000 ms, and days = 0 gives -39,600,000 ms.
    const TimePoint target = FromLocal(today.tm_year + 1900, today.tm_mon + 1, today.tm_mday + days,
                                       item.exactHour, item.exactMinute, item.exactSecond);
    return MillisecondsBetween(now, target);
}

std::int64_t LocalNotification::SpecificDateDelay(const NotificationItem& item) const {
    int day = 0, month = 0, year = 0;
    // FromConfig has already checked the dates it reads, but notifyItems is public and can be
    // filled without it. The 0 returned here makes SendNotification skip the item.
    if (!item.ReadExactDate(day, month, year)) {
        Log::Warning("Notification " + std::to_string(item.id) + ": exactDate \"" + item.exactDate +
                     "\" is not a date written dd/MM/yyyy; not scheduled");
        return 0;
    }
    const TimePoint now = clock();
    return MillisecondsBetween(
        now, FromLocal(year, month, day, item.exactHour, item.exactMinute, item.exactSecond));
}

int LocalNotification::DaysToWeekday(const NotificationItem& item) const {
    // With Monday (1) wanted on a Friday (5), d is -4 and becomes 3 days. The same weekday gives
    // 0, which means today. One added week is enough because both values lie in 0 to 6.
    const int d = item.dateInWeek - LocalDate(clock()).tm_wday;
    return d < 0 ? d + 7 : d;
}

}  // namespace lanesmith
