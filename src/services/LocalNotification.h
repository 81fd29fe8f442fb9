#pragma once
// Local reminders. At start-up the adapter cancels every pending notification and schedules
// its configured items again, each relative to that moment, so the reminders always count
// from the last start of the game. Nothing at all happens while notifications are disabled.
//
// An item is scheduled once or `repeatTimes` times (ids `id`, `id` + repeatitionID, ...):
// after a number of seconds, a number of days at a time of day, on a weekday at a time of day,
// or on a date at a time of day. Times of day are the device's local wall-clock time, across
// daylight-saving changes too. A time already past is skipped (the log says so); the later
// repeats of that item are still scheduled. A one-time notification never vibrates.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "services/BaseThirdParty.h"
#include "services/NotificationItem.h"

namespace lanesmith {

namespace engine {
class Config;
class INotification;
}  // namespace engine

class LocalNotification : public BaseThirdParty {
public:
    using TimePoint = std::chrono::system_clock::time_point;

    bool _enableNotify = false;                 // setting
    int repeatitionID = 0;                      // setting: id step between repeats
    std::vector<NotificationItem> notifyItems;  // setting
    // The device's clock; tests fix it.
    std::function<TimePoint()> clock;

    LocalNotification();
    ~LocalNotification() override;

    // Reads "enableNotify", "repeatitionID" and "notifyItems"; throws ConfigError naming a bad key.
    void ApplySettings(const engine::Config& section);

    bool enableNotify() const { return _enableNotify; }
    engine::INotification* CurrentNotification() const { return notification.get(); }

    // Creates the platform's notification service, then, when enabled, cancels everything
    // and schedules every item.
    void Init() override;
    // `delay` in milliseconds from now; nothing when disabled or when `delay` <= 0.
    void SendNotification(int id, const std::string& title, const std::string& content,
                          const std::string& small_icon, const std::string& big_icon,
                          std::int64_t delay, bool hasSound, bool hasVibrate);
    void CancelNotification(int id);
    void CancelAllNotification();
    void SetupNewNotification();
    void SetupNotify(const NotificationItem& item);

protected:
    void OnApplicationPause(bool paused) override;

private:
    void ScheduleOnce(const NotificationItem& item);
    void ScheduleRepeat(const NotificationItem& item);
    // Milliseconds from now to `days` days after today's local midnight plus the item's time
    // of day; negative when that moment has passed.
    std::int64_t TargetDelay(int days, const NotificationItem& item) const;
    std::int64_t SpecificDateDelay(const NotificationItem& item) const;
    // Days from today to the item's weekday, 0 to 6.
    int DaysToWeekday(const NotificationItem& item) const;

    std::unique_ptr<engine::INotification> notification;
};

}  // namespace lanesmith
