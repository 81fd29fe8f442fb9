/*
 * Reads one configured notification and checks it while loading, so that a bad entry throws an
 * error with its path instead of failing when it is scheduled. FromConfig reads the common fields,
 * then the two kinds, and then demands only the field that the chosen time type uses.
 * ReadExactDate serves both this check and the later scheduling, so the two agree on what a date
 * is.
 */
#include "services/NotificationItem.h"

#include <cctype>
#include <chrono>

#include "platform/engine/Config.h"

namespace lanesmith {
namespace {

// The match is exact and there is no default: "once" in lower case throws like any unknown name.
NotificationType TypeNamed(const engine::Config& item) {
    const std::string name = item.String("notificationType");
    if (name == "Once") return NotificationType::Once;
    if (name == "Repeat") return NotificationType::Repeat;
    throw engine::ConfigError(item.path() + ".notificationType \"" + name +
                              "\" is neither Once nor Repeat");
}

NotificationTimeType TimeTypeNamed(const engine::Config& item) {
    const std::string name = item.String("notificationTimeType");
    if (name == "DelayTime") return NotificationTimeType::DelayTime;
    if (name == "DelayDate") return NotificationTimeType::DelayDate;
    if (name == "DelayDateInWeek") return NotificationTimeType::DelayDateInWeek;
    if (name == "SpecificDate") return NotificationTimeType::SpecificDate;
    throw engine::ConfigError(item.path() + ".notificationTimeType \"" + name +
                              "\" is not DelayTime, DelayDate, DelayDateInWeek or SpecificDate");
}

int IntOr(const engine::Config& item, const char* key, int fallback) {
    return item.Has(key) ? item.Int(key) : fallback;
}

// The problem text has to begin with the key's name, since it is joined to the item's path with a
// dot.
void Require(bool holds, const engine::Config& item, const std::string& problem) {
    if (!holds) throw engine::ConfigError(item.path() + "." + problem);
}

}  // namespace

NotificationItem NotificationItem::FromConfig(const engine::Config& item) {
    NotificationItem out;
    out.id = item.Int("id");
    out.title = item.String("title");
    out.content = item.String("content");
    out.small_icon = item.Has("small_icon") ? item.String("small_icon") : "";
    out.big_icon = item.Has("big_icon") ? item.String("big_icon") : "";
    out.hasSound = item.Has("hasSound") && item.Bool("hasSound");
    out.hasVibrate = item.Has("hasVibrate") && item.Bool("hasVibrate");
    out.notificationType = TypeNamed(item);
    out.notificationTimeType = TimeTypeNamed(item);
    switch (out.notificationTimeType) {
        case NotificationTimeType::DelayTime:
            // The range is not checked here; a value of 0 or less gives a delay that
            // SendNotification drops.
            out.delayTime = item.Int("delayTime");
            break;
        case NotificationTimeType::DelayDate:
            out.delayDate = item.Int("delayDate");
            break;
        case NotificationTimeType::DelayDateInWeek:
            out.dateInWeek = item.Int("dateInWeek");
            // LocalNotification::DaysToWeekday adds at most one week, so its 0 to 6 result depends
            // on this range.
            Require(out.dateInWeek >= 0 && out.dateInWeek <= 6, item,
                    "dateInWeek must be 0 (Sunday) to 6 (Saturday)");
            break;
        case NotificationTimeType::SpecificDate: {
            out.exactDate = item.String("exactDate");
            // The numbers are only needed for the check; the item keeps the text, and scheduling
            // reads it again.
            int day = 0, month = 0, year = 0;
            Require(out.ReadExactDate(day, month, year), item,
                    "exactDate \"" + out.exactDate + "\" is not a date written dd/MM/yyyy");
            break;
        }
    }
    // A missing time of day means midnight. Values out of range are accepted and carry over when
    // scheduled: an exactHour of 25 is 01:00 on the following day.
    out.exactHour = IntOr(item, "exactHour", 0);
    out.exactMinute = IntOr(item, "exactMinute", 0);
    out.exactSecond = IntOr(item, "exactSecond", 0);
    // Required for Repeat only; a Once item keeps 0 and never uses it.
    if (out.notificationType == NotificationType::Repeat) out.repeatTimes = item.Int("repeatTimes");
    return out;
}

bool NotificationItem::ReadExactDate(int& day, int& month, int& year) const {
    const std::string& d = exactDate;
    // The length is tested first, which keeps the indexes below in range. Both leading zeros are
    // needed: "1/2/2025" has 8 characters and fails.
    if (d.size() != 10 || d[2] != '/' || d[5] != '/') return false;
    for (std::size_t i : {0u, 1u, 3u, 4u, 6u, 7u, 8u, 9u})
        if (!std::isdigit(static_cast<unsigned char>(d[i]))) return false;
    // The digit test above means stoi cannot throw here.
    day = std::stoi(d.substr(0, 2));
    month = std::stoi(d.substr(3, 2));
    year = std::stoi(d.substr(6, 4));
    using namespace std::chrono;
    // Rejects dates the calendar lacks, such as 31/04 or 29/02 outside a leap year. The outputs
    // are already written by then, so callers must not use them after false.
    return year_month_day{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                          std::chrono::day{static_cast<unsigned>(day)}}
        .ok();
}

}  // namespace lanesmith
