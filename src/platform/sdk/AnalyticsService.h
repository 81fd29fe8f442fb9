#pragma once
// The analytics service: every screen view and event becomes one JSON line, with a UTC
// time stamp, appended to `<data dir>/analytics.jsonl` (readable by its owner only). Calls
// return at once and report nothing; an event that cannot be written is dropped (the first
// failure is logged). Texts that are not valid UTF-8 are written with U+FFFD in their place.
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

    // The file of the current engine's data dir; empty when the engine has none.
    static std::filesystem::path FilePath();
};

}  // namespace lanesmith::engine
