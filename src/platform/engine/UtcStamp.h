#pragma once
// A moment as UTC text, in the two spellings the game writes.
#include <chrono>
#include <string>

namespace lanesmith::engine {

class UtcStamp {
public:
    // "2025-03-01T12:34:56.789Z": for records (analytics lines, the notification schedule).
    static std::string Text(std::chrono::system_clock::time_point when);
    // "20250301T123456Z": for the names of files kept aside; no ":" and sorts by time.
    static std::string FileName(std::chrono::system_clock::time_point when);
};

}  // namespace lanesmith::engine
