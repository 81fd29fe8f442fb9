/*
 * Reads the system clock, shifted by one offset shared by the whole process, and formats times as
 * UTC text.
 */
#include "platform/sdk/DeviceClock.h"

#include <cstdio>

namespace lanesmith::engine {
namespace {
// Stays in force until SetOffset replaces it; a second call does not add to the first.
std::chrono::seconds offset{0};
}

std::chrono::system_clock::time_point DeviceClock::Now() {
    return std::chrono::system_clock::now() + offset;
}

void DeviceClock::SetOffset(std::chrono::seconds value) {
    offset = value;
}
std::chrono::seconds DeviceClock::Offset() {
    return offset;
}

std::string DeviceClock::UtcStamp(std::chrono::system_clock::time_point when) {
    using namespace std::chrono;
    // Rounding down, not towards zero, keeps times before 1970 right: 1.5 seconds before the epoch
    // gives 1969-12-31 and 23:59:58.500.
    const auto ms = floor<milliseconds>(when);
    const auto day = floor<days>(ms);
    const year_month_day date{day};
    const hh_mm_ss<milliseconds> time{ms - day};
    char text[40];
    std::snprintf(
        text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", static_cast<int>(date.year()),
        static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
        static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
        static_cast<int>(time.seconds().count()), static_cast<int>(time.subseconds().count()));
    return text;
}

}  // namespace lanesmith::engine
