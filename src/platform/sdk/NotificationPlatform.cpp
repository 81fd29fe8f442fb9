/*
 * Chooses the service by asking the cheap questions first: the engine and its backend, then the
 * systemd probe, which runs other programs. A refusal on the way ends in the recording service,
 * with the reason in the log. The caller owns the returned object and still has to call Init on
 * it.
 */
#include "platform/sdk/NotificationPlatform.h"

#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/sdk/RecordingNotification.h"
#include "platform/sdk/SystemdNotification.h"

namespace lanesmith::engine {
namespace {

std::unique_ptr<INotification> Recording(const std::string& why) {
    auto recording = std::make_unique<RecordingNotification>(RecordingNotification::DefaultFile());
    Log::Info("Notifications: recorded in " + recording->file().string() + " (" + why + ")");
    return recording;
}

}  // namespace

std::unique_ptr<INotification> NotificationPlatform::Create() {
    if (!Engine::HasCurrent() || Engine::Current().backend().IsHeadless())
        return Recording("headless run");
#ifdef __EMSCRIPTEN__
    return Recording("a browser page has no scheduled notifications without a push service");
#endif
    const SystemdNotification::Programs programs;
    int version = 0;
    std::string why;
    // On success `version` is set and goes to the constructor; on failure `why` holds the reason.
    if (!SystemdNotification::Probe(programs, version, why)) return Recording(why);
    Log::Info("Notifications: desktop notifications through the user's systemd timers (systemd " +
              std::to_string(version) + ")");
    return std::make_unique<SystemdNotification>(programs, version);
}

}  // namespace lanesmith::engine
