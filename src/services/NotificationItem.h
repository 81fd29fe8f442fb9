#pragma once
// One configured local notification (assets/settings.json "LocalNotification.notifyItems").
// Times of day and dates are the device's local time.
#include <string>

namespace lanesmith {

namespace engine {
class Config;
}

enum class NotificationType { Once = 0, Repeat = 1 };

enum class NotificationTimeType {
    DelayTime = 0,        // after delayTime seconds
    DelayDate = 1,        // delayDate days from today, at exactHour:exactMinute:exactSecond
    DelayDateInWeek = 2,  // on the next dateInWeek (today counts), at the time of day
    SpecificDate = 3,     // on exactDate, at the time of day
};

struct NotificationItem {
    int id = 0;  // of the first notification; repeats step by LocalNotification::repeatitionID
    std::string title;
    std::string content;
    std::string small_icon;
    std::string big_icon;
    bool hasSound = false;
    bool hasVibrate = false;
    NotificationType notificationType = NotificationType::Once;
    NotificationTimeType notificationTimeType = NotificationTimeType::DelayTime;
    int delayTime = 0;   // seconds
    int delayDate = 0;   // days
    int dateInWeek = 0;  // Sunday 0 ... Saturday 6
    int exactHour = 0;
    int exactMinute = 0;
    int exactSecond = 0;
    std::string exactDate;  // "dd/MM/yyyy"
    int repeatTimes = 0;

    // Reads one item; the type names are written out ("Repeat", "DelayDateInWeek"). Fields
    // an item's kinds do not use may be left out. Throws ConfigError naming a bad key.
    static NotificationItem FromConfig(const engine::Config& item);
    // exactDate as day, month and year; false unless it is a real date written "dd/MM/yyyy".
    bool ReadExactDate(int& day, int& month, int& year) const;
};

}  // namespace lanesmith
