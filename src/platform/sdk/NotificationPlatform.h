#pragma once
// Picks the notification service of this run and says in the log which one it is: the
// user's systemd timers when the game has a window and the user's service manager answers,
// otherwise (headless runs, tests, containers, CI, a browser page) the recording one in the
// data dir.
#include <memory>

#include "platform/sdk/INotification.h"

namespace lanesmith::engine {

class NotificationPlatform {
public:
    static std::unique_ptr<INotification> Create();
};

}  // namespace lanesmith::engine
