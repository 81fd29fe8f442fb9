/*
 * Keeps the schedule as a list in memory and mirrors it to a JSON file. Init fills the list from
 * that file, so it belongs before the first SendNotification: it clears whatever is there.
 * Sending, cancelling and pausing go on to Write, which saves the whole list with the foreground
 * flag. A failed write is logged but leaves the list as changed, so a later write carries the
 * change too.
 */
#include "platform/sdk/RecordingNotification.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <type_traits>

#include "platform/engine/Engine.h"
#include "platform/engine/FileWriter.h"
#include "platform/engine/Log.h"
#include "platform/engine/UtcStamp.h"
#include "platform/sdk/DeviceClock.h"

namespace lanesmith::engine {
namespace {

using Json = nlohmann::ordered_json;

}  // namespace

RecordingNotification::RecordingNotification(std::filesystem::path file) : file_(std::move(file)) {}

std::filesystem::path RecordingNotification::DefaultFile() {
    // Without an engine or a data dir the path is empty, and Write then keeps the schedule in
    // memory only.
    if (!Engine::HasCurrent()) return {};
    const std::filesystem::path& dir = Engine::Current().config().dataDir;
    return dir.empty() ? std::filesystem::path{} : dir / "notifications.json";
}

void RecordingNotification::Init() {
    entries_.clear();
    std::ifstream in(file_);
    // No file yet, as on a first run, means an empty schedule and no warning.
    if (!in) return;
    std::stringstream text;
    text << in.rdbuf();
    if (!LoadText(text.str()))
        // Only a schedule: the next change writes a fresh one.
        Log::Warning("Notifications: " + file_.string() +
                     " cannot be read; starting with an empty schedule");
}

bool RecordingNotification::LoadText(std::string_view text) {
    entries_.clear();
    // A number of the wrong kind or out of range would be cast silently (and a huge
    // fraction cast to int is undefined): only whole numbers that fit are read.
    const auto integer = [](const Json& item, const char* key, auto& out) {
        using T = std::remove_reference_t<decltype(out)>;
        const Json& value = item.at(key);
        // Unsigned values are compared as uint64 first, because a huge one read as int64 would
        // turn negative and seem to fit. For an int id, 3000000000 exceeds 2147483647 and is
        // refused, -5 passes through the signed branch, and 1.5 fails both.
        const bool fits = value.is_number_unsigned()
                              ? value.get<std::uint64_t>() <=
                                    static_cast<std::uint64_t>(std::numeric_limits<T>::max())
                              : value.is_number_integer() &&
                                    value.get<std::int64_t>() >= std::numeric_limits<T>::min() &&
                                    value.get<std::int64_t>() <= std::numeric_limits<T>::max();
        if (!fits) throw std::out_of_range(key);
        out = static_cast<T>(value.get<std::int64_t>());
    };
    // Missing keys, wrong types and numbers that do not fit all throw, and one bad entry discards
    // the entries read before it: the schedule loads whole or not at all.
    try {
        const Json json = Json::parse(text);
        for (const Json& item : json.at("notifications")) {
            Entry entry;
            integer(item, "id", entry.id);
            entry.title = item.at("title").get<std::string>();
            entry.content = item.at("content").get<std::string>();
            entry.small_icon = item.at("small_icon").get<std::string>();
            entry.big_icon = item.at("big_icon").get<std::string>();
            integer(item, "delay", entry.delay);
            entry.due = item.at("due").get<std::string>();
            entry.hasSound = item.at("hasSound").get<bool>();
            entry.hasVibrate = item.at("hasVibrate").get<bool>();
            entries_.push_back(std::move(entry));
        }
        return true;
    } catch (const std::exception&) {
        entries_.clear();
        return false;
    }
}

void RecordingNotification::SendNotification(int id, const std::string& title,
                                             const std::string& content,
                                             const std::string& small_icon,
                                             const std::string& big_icon, std::int64_t delay,
                                             bool hasSound, bool hasVibrate) {
    // Erasing first keeps ids unique; the replacement goes to the end of the list.
    std::erase_if(entries_, [id](const Entry& e) { return e.id == id; });
    const auto due = DeviceClock::Now() + std::chrono::milliseconds(delay);
    entries_.push_back({id, title, content, small_icon, big_icon, delay, UtcStamp::Text(due),
                        hasSound, hasVibrate});
    Write();
}

void RecordingNotification::CancelNotification(int id) {
    // An id that is not scheduled changes nothing, so the file is not rewritten.
    if (std::erase_if(entries_, [id](const Entry& e) { return e.id == id; }) > 0) Write();
}

void RecordingNotification::CancelAllNotification() {
    entries_.clear();
    Write();
}

void RecordingNotification::OnApplicationPause(bool paused) {
    foreground_ = !paused;
    // The entries stay the same, but the file also records the foreground flag.
    Write();
}

void RecordingNotification::Write() const {
    if (file_.empty()) return;
    // A data folder the game could not read is left exactly as it was.
    if (Engine::HasCurrent() && !Engine::Current().prefs().savingEnabled()) return;
    // An explicit array makes an empty schedule save as [] instead of null.
    Json list = Json::array();
    for (const Entry& e : entries_)
        list.push_back({{"id", e.id},
                        {"title", e.title},
                        {"content", e.content},
                        {"small_icon", e.small_icon},
                        {"big_icon", e.big_icon},
                        {"delay", e.delay},
                        {"due", e.due},
                        {"hasSound", e.hasSound},
                        {"hasVibrate", e.hasVibrate}});
    const Json json = {{"foreground", foreground_}, {"notifications", std::move(list)}};
    const std::string text =
        json.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    // A whole new file renamed over the old one: a reader never sees half a schedule.
    const std::filesystem::path temp = file_.string() + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    bool ok = fd >= 0 && FileWriter::WriteAll(fd, text);
    // The close comes first in the condition so that the descriptor is released even after a
    // failed write, and a failing close also keeps the old file in place.
    if (fd >= 0) ok = (::close(fd) == 0) && ok;
    if (ok) ok = ::rename(temp.c_str(), file_.c_str()) == 0;
    if (!ok) {
        Log::Warning("Notifications: cannot write " + file_.string() + ": " + std::strerror(errno));
        std::error_code ignored;
        // The error_code overload does not throw, and a temporary file that was never created is
        // no error.
        std::filesystem::remove(temp, ignored);
    }
}

}  // namespace lanesmith::engine
