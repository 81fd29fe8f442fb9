#include "platform/sdk/AnalyticsService.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/FileWriter.h"
#include "platform/engine/Log.h"
#include "platform/engine/UtcStamp.h"
#include "platform/sdk/DeviceClock.h"

namespace lanesmith::engine {
namespace {

using Line = nlohmann::ordered_json;

Line Begin(const char* type) {
    Line line;
    line["time"] = UtcStamp::Text(DeviceClock::Now());
    line["type"] = type;
    return line;
}

Line Event(std::string_view name, std::string_view parameter) {
    Line line = Begin("event");
    line["name"] = std::string(name);
    line["param"] = std::string(parameter);
    return line;
}

// A full file becomes the one earlier file (replacing the one before), so the events
// take at most twice the cap.
void RotateWhenFull(const std::filesystem::path& path, std::size_t adding) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return;
    // The cap is 8388608 bytes, and reaching it exactly is allowed: a file of 8388600 bytes still
    // takes a line of 8, while a line of 9 moves the file first.
    if (static_cast<std::uintmax_t>(st.st_size) + adding <= AnalyticsService::kMaxFileBytes) return;
    const std::filesystem::path earlier = AnalyticsService::EarlierFilePath();
    // A failed move only warns. Append still writes its line, so the file may then grow past the
    // cap.
    if (::rename(path.c_str(), earlier.c_str()) != 0)
        Log::Warning("Analytics: cannot rotate " + path.string() + ": " + std::strerror(errno));
}

// The length of the file up to its last whole line, cutting off a line that an earlier run
// left unfinished (killed, or out of space, mid-write); -1 when the file cannot be read.
off_t EndOfWholeLines(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return -1;
    off_t end = st.st_size;
    char last = '\n';
    if (end == 0 || ::pread(fd, &last, 1, end - 1) != 1 || last == '\n') return end;
    char buffer[4096];
    while (end > 0) {
        const off_t from = end > static_cast<off_t>(sizeof buffer) ? end - static_cast<off_t>(sizeof buffer) : 0;
        const ssize_t n = ::pread(fd, buffer, static_cast<std::size_t>(end - from), from);
        if (n != end - from) return -1;
        for (ssize_t i = n - 1; i >= 0; --i)
            if (buffer[i] == '\n') {
                end = from + i + 1;
                return ::ftruncate(fd, end) == 0 ? end : -1;
            }
        end = from;
    }
    return ::ftruncate(fd, 0) == 0 ? 0 : -1;
}

void Append(const Line& line) {
    const std::filesystem::path path = AnalyticsService::FilePath();
    if (path.empty()) return;
    // A folder the game could not read is left exactly as it was.
    if (!Engine::Current().prefs().savingEnabled()) return;
    // Replacing bad UTF-8 keeps a stray byte from a save or a name from losing the event.
    const std::string text =
        line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    RotateWhenFull(path, text.size());
    const int fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    bool ok = fd >= 0;
    const int openError = errno;
    if (ok) {
        const off_t whole = EndOfWholeLines(fd);
        ok = whole >= 0 && FileWriter::WriteAll(fd, text);
        const int writeError = errno;
        // A line that did not fit (a full disk) is taken back, so that the file holds whole
        // lines only and the next event does not start inside this one.
        if (!ok && whole >= 0 && ::ftruncate(fd, whole) != 0)
            Log::Warning("Analytics: cannot take back a cut line in " + path.string() + ": " +
                         std::strerror(errno));
        ok = (::close(fd) == 0) && ok;
        if (!ok) errno = writeError;
    }
    static bool reported = false;
    if (!ok && !reported) {
        reported = true;
        Log::Warning("Analytics: cannot write " + path.string() + ": " +
                     std::strerror(fd < 0 ? openError : errno) + " (events are dropped)");
    }
}

}  // namespace

std::filesystem::path AnalyticsService::FilePath() {
    const std::filesystem::path& dir = Engine::Current().config().dataDir;
    return dir.empty() ? std::filesystem::path{} : dir / "analytics.jsonl";
}

// Kept in the same folder as the live file, so the rotation is a plain rename within one
// directory.
std::filesystem::path AnalyticsService::EarlierFilePath() {
    const std::filesystem::path& dir = Engine::Current().config().dataDir;
    return dir.empty() ? std::filesystem::path{} : dir / "analytics.jsonl.1";
}

void AnalyticsService::SetCurrentScreen(std::string_view screen, std::string_view screenClass) {
    Line line = Begin("screen");
    line["screen"] = std::string(screen);
    line["class"] = std::string(screenClass);
    Append(line);
}

void AnalyticsService::LogEvent(std::string_view name, std::string_view parameter, int value) {
    Line line = Event(name, parameter);
    line["value"] = value;
    Append(line);
}

void AnalyticsService::LogEvent(std::string_view name, std::string_view parameter, double value) {
    Line line = Event(name, parameter);
    line["value"] = value;  // NaN and infinities are written as null
    Append(line);
}

void AnalyticsService::LogEvent(std::string_view name, std::string_view parameter,
                                std::int64_t value) {
    Line line = Event(name, parameter);
    line["value"] = value;
    Append(line);
}

void AnalyticsService::LogEvent(std::string_view name, std::string_view parameter,
                                std::string_view value) {
    Line line = Event(name, parameter);
    line["value"] = std::string(value);
    Append(line);
}

}  // namespace lanesmith::engine
