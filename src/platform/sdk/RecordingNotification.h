#pragma once
// Notifications that are only written down: the schedule is kept in
// `<data dir>/notifications.json` (readable by its owner only), rewritten whole after every
// change, for runs without a desktop to show them (headless runs, tests, containers). Each
// entry holds what a notification would show and when: the id, the texts, the icons, the
// delay in milliseconds and its due time in UTC. Ids are unique; a new notification under
// an id replaces the old one.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sdk/INotification.h"

namespace lanesmith::engine {

class RecordingNotification : public INotification {
public:
    struct Entry {
        int id = 0;
        std::string title, content, small_icon, big_icon;
        std::int64_t delay = 0;  // ms from the call that scheduled it
        std::string due;         // UTC time stamp
        bool hasSound = false, hasVibrate = false;
    };

    explicit RecordingNotification(std::filesystem::path file);
    // The file in the current engine's data dir.
    static std::filesystem::path DefaultFile();

    // Reads the schedule a former run left, so that a cancel still finds it.
    void Init() override;
    // Replaces the schedule with the one in `text` (the file's format); a text that is not
    // such a schedule, or holds a number out of range, leaves it empty and returns false.
    bool LoadText(std::string_view text);
    void SendNotification(int id, const std::string& title, const std::string& content,
                          const std::string& small_icon, const std::string& big_icon,
                          std::int64_t delay, bool hasSound, bool hasVibrate) override;
    void CancelNotification(int id) override;
    void CancelAllNotification() override;
    void OnApplicationPause(bool paused) override;

    const std::vector<Entry>& entries() const { return entries_; }
    bool foreground() const { return foreground_; }
    const std::filesystem::path& file() const { return file_; }

private:
    void Write() const;

    std::filesystem::path file_;
    std::vector<Entry> entries_;
    bool foreground_ = true;
};

}  // namespace lanesmith::engine
