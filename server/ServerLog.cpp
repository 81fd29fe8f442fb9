/*
 * Builds each UTC-stamped line in full before taking the lock, so threads that log together cannot
 * mix their text within a line.
 */
#include "ServerLog.h"

#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>

namespace lanesmith::server {

// The text is 19 characters plus the terminator; the view points into the caller's `buffer`.
std::string_view UtcNowText(char (&buffer)[20]) {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    const std::size_t n = std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &utc);
    return {buffer, n};
}

void LogLine(std::string_view text) {
    static std::mutex mutex;
    char time[20];
    const std::string line = std::string(UtcNowText(time)) + " " + std::string(text) + "\n";
    std::lock_guard lock(mutex);
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

}  // namespace lanesmith::server
