#pragma once
// The analytics service: every screen view and event becomes one JSON line, with a UTC
// time stamp, appended to `<data dir>/analytics.jsonl` (readable by its owner only). Calls
// return at once and report nothing; an event that cannot be written is dropped (the first
// failure is logged). Texts that are not valid UTF-8 are written with U+FFFD in their place.
// A line that would take the file past kMaxFileBytes first moves it to `analytics.jsonl.1`
// (replacing the earlier one). Nothing is written while the preference store has saving
// off: the data folder is then left as it was.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

namespace lanesmith::engine {

class AnalyticsService {
public:
    static void SetCurrentScreen(std::string_view screen, std::string_view screenClass);
    static void LogEvent(std::string_view name, std::string_view parameter, int value);
    static void LogEvent(std::string_view name, std::string_view parameter, double value);
    static void LogEvent(std::string_view name, std::string_view parameter, std::int64_t value);
    static void LogEvent(std::string_view name, std::string_view parameter, std::string_view value);

    static constexpr std::size_t kMaxFileBytes = 8u << 20;

    // The file of the current engine's data dir; empty when the engine has none.
    static std::filesystem::path FilePath();
    // The one earlier file kept by rotation.
    static std::filesystem::path EarlierFilePath();
};

}  // namespace lanesmith::engine
