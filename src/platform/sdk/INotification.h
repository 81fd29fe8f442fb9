#pragma once
// The phone's local-notification service as the game reaches it. A notification is
// scheduled `delay` milliseconds from the call under an id; a new one under an id already
// scheduled replaces it. Implementations: SystemdNotification (the desktop's own timers)
// and RecordingNotification (a file that keeps the schedule); NotificationPlatform picks one.
#include <cstdint>
#include <string>

namespace lanesmith::engine {

class INotification {
public:
    virtual ~INotification() = default;

    virtual void Init() = 0;
    virtual void SendNotification(int id, const std::string& title, const std::string& content,
                                  const std::string& small_icon, const std::string& big_icon,
                                  std::int64_t delay, bool hasSound, bool hasVibrate) = 0;
    virtual void CancelNotification(int id) = 0;
    virtual void CancelAllNotification() = 0;
    // true while the game is in the background.
    virtual void OnApplicationPause(bool paused) = 0;
};

}  // namespace lanesmith::engine
