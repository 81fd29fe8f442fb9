#pragma once
// Desktop notifications through the user's systemd: each notification is a transient timer
// (`systemd-run --user --on-active=...`) whose service runs notify-send with the title and
// the text. The unit is named after the id ("lanesmith-notify-<id>"), so cancelling stops
// that timer and cancelling all stops every timer of the game. A notification outlives the
// game: it shows even when the game is closed, as on a phone.
//
// Every command runs with an argument vector, never through a shell; the title and the text
// are single arguments. systemd itself would expand "$NAME" and "${NAME}" inside the
// command's arguments: with systemd-run 254 and later that is switched off, with older ones
// every "$" is written "$$", systemd's own escape for a plain dollar sign.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/sdk/INotification.h"

namespace lanesmith::engine {

class SystemdNotification : public INotification {
public:
    // The programs it runs; names without "/" are looked up on PATH.
    struct Programs {
        std::string systemdRun = "systemd-run";
        std::string systemctl = "systemctl";
        std::string notifySend = "notify-send";
    };
    static constexpr const char* kUnitPrefix = "lanesmith-notify-";

    // `systemdRunVersion` is the major version `systemd-run --version` reports.
    SystemdNotification(Programs programs, int systemdRunVersion);

    // Whether the user's service manager answers; on success `version` holds systemd-run's
    // major version, otherwise `why` says what is missing.
    static bool Probe(const Programs& programs, int& version, std::string& why);

    void Init() override {}
    void SendNotification(int id, const std::string& title, const std::string& content,
                          const std::string& small_icon, const std::string& big_icon,
                          std::int64_t delay, bool hasSound, bool hasVibrate) override;
    void CancelNotification(int id) override;
    void CancelAllNotification() override;
    void OnApplicationPause(bool /*paused*/) override {}

    // The command that schedules one notification (exposed for tests).
    std::vector<std::string> ScheduleCommand(int id, const std::string& title,
                                             const std::string& content,
                                             const std::string& big_icon, std::int64_t delay,
                                             bool hasSound) const;
    static std::string UnitName(int id);

private:
    std::string Protected(const std::string& argument) const;
    void Stop(const std::string& unitPattern) const;

    Programs programs_;
    bool canSwitchOffExpansion_ = false;
};

}  // namespace lanesmith::engine
