#include "platform/sdk/SystemdNotification.h"

#include <cstdio>
#include <filesystem>
#include <utility>

#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/sdk/ProcessRunner.h"

namespace lanesmith::engine {
namespace {

// Local calls to the service manager; a bus that hangs must not hold the game for long.
constexpr double kCommandSeconds = 5;

// The first "systemd NNN" of `systemd-run --version`, or 0.
int MajorVersion(const std::string& output) {
    int version = 0;
    return std::sscanf(output.c_str(), "systemd %d", &version) == 1 ? version : 0;
}

std::string FirstLine(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

}  // namespace

SystemdNotification::SystemdNotification(Programs programs, int systemdRunVersion)
    : programs_(std::move(programs)), canSwitchOffExpansion_(systemdRunVersion >= 254) {}

bool SystemdNotification::Probe(const Programs& programs, int& version, std::string& why) {
    auto installed = [](const std::string& program) {
        return program.find('/') != std::string::npos ||
               !ProcessRunner::FindOnPath(program).empty();
    };
    for (const std::string* program :
         {&programs.systemdRun, &programs.systemctl, &programs.notifySend}) {
        if (!installed(*program)) {
            why = *program + " is not installed";
            return false;
        }
    }
    const ProcessRunner::Result manager = ProcessRunner::Run(
        {programs.systemctl, "--user", "show", "--property=Version", "--value"}, kCommandSeconds);
    if (!manager.ok()) {
        why = "no user systemd answers (" +
              FirstLine(manager.output.empty() ? manager.error : manager.output) + ")";
        return false;
    }
    const ProcessRunner::Result run =
        ProcessRunner::Run({programs.systemdRun, "--version"}, kCommandSeconds);
    version = run.ok() ? MajorVersion(run.output) : 0;
    if (version <= 0) {
        why = programs.systemdRun + " --version gives no version";
        return false;
    }
    return true;
}

std::string SystemdNotification::UnitName(int id) {
    return kUnitPrefix + std::to_string(id);
}

std::string SystemdNotification::Protected(const std::string& argument) const {
    if (canSwitchOffExpansion_) return argument;
    std::string out;
    out.reserve(argument.size());
    for (char c : argument) {
        out += c;
        if (c == '$') out += '$';
    }
    return out;
}

std::vector<std::string> SystemdNotification::ScheduleCommand(int id, const std::string& title,
                                                              const std::string& content,
                                                              const std::string& big_icon,
                                                              std::int64_t delay,
                                                              bool hasSound) const {
    std::vector<std::string> argv = {
        programs_.systemdRun,
        "--user",
        "--quiet",
        "--collect",
        "--unit=" + UnitName(id),
        "--description=Lanesmith reminder " + std::to_string(id),
        "--on-active=" + std::to_string(delay) + "ms",
        // Punctual to the second, and gone once it has fired, so the id can be used again.
        "--timer-property=AccuracySec=1s",
        "--timer-property=RemainAfterElapsed=no",
    };
    if (canSwitchOffExpansion_) argv.push_back("--expand-environment=no");
    argv.push_back("--");
    argv.push_back(programs_.notifySend);
    argv.push_back("--app-name=Lanesmith");
    // The installed desktop entry: the desktop shows the game's own name and icon with it.
    argv.push_back("--hint=string:desktop-entry:org.lanesmith.Lanesmith");
    const std::filesystem::path icon = Resources::AssetsDir() / "sprites" / (big_icon + ".svg");
    if (!big_icon.empty() && std::filesystem::is_regular_file(icon))
        argv.push_back(Protected("--icon=" + icon.string()));
    argv.push_back(hasSound ? "--hint=string:sound-name:message-new-instant"
                            : "--hint=boolean:suppress-sound:true");
    // Whatever the title and text start with, they are not options.
    argv.push_back("--");
    argv.push_back(Protected(title));
    argv.push_back(Protected(content));
    return argv;
}

void SystemdNotification::SendNotification(int id, const std::string& title,
                                           const std::string& content,
                                           const std::string& /*small_icon*/,
                                           const std::string& big_icon, std::int64_t delay,
                                           bool hasSound, bool /*hasVibrate*/) {
    // A timer of that name that has not fired yet would make systemd-run refuse the new one.
    Stop(UnitName(id) + ".timer");
    const ProcessRunner::Result result = ProcessRunner::Run(
        ScheduleCommand(id, title, content, big_icon, delay, hasSound), kCommandSeconds);
    if (!result.ok())
        Log::Warning("Notifications: cannot schedule " + UnitName(id) + ": " + result.error +
                     (result.output.empty() ? "" : " (" + FirstLine(result.output) + ")"));
}

void SystemdNotification::CancelNotification(int id) {
    Stop(UnitName(id) + ".timer");
}

void SystemdNotification::CancelAllNotification() {
    // A pattern systemctl matches against its loaded units; no shell sees it.
    Stop(std::string(kUnitPrefix) + "*.timer");
}

void SystemdNotification::Stop(const std::string& unitPattern) const {
    // Stopping a timer that does not exist fails harmlessly: nothing to cancel.
    ProcessRunner::Run({programs_.systemctl, "--user", "stop", unitPattern}, kCommandSeconds);
}

}  // namespace lanesmith::engine
