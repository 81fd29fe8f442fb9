/*
 * Splits a moment into UTC calendar fields and prints them at fixed widths, once with punctuation
 * and milliseconds and once compact. Both spellings go through Split, so they agree on date and
 * second.
 */
#include "platform/engine/UtcStamp.h"

#include <cstdio>

namespace lanesmith::engine {
namespace {

struct Parts {
    int year;
    unsigned month, day;
    int hours, minutes, seconds, milliseconds;
};

Parts Split(std::chrono::system_clock::time_point when) {
    using namespace std::chrono;
    // floor rounds towards the past even before 1970, so the time of day is never negative: 1 ms
    // before the epoch gives 1969-12-31 23:59:59.999.
    const auto ms = floor<milliseconds>(when);
    const auto day = floor<days>(ms);
    const year_month_day date{day};
    const hh_mm_ss<milliseconds> time{ms - day};
    return {static_cast<int>(date.year()),
            static_cast<unsigned>(date.month()),
            static_cast<unsigned>(date.day()),
            static_cast<int>(time.hours().count()),
            static_cast<int>(time.minutes().count()),
            static_cast<int>(time.seconds().count()),
            static_cast<int>(time.subseconds().count())};
}

}  // namespace

std::string UtcStamp::Text(std::chrono::system_clock::time_point when) {
    const Parts p = Split(when);
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", p.year, p.month, p.day,
                  p.hours, p.minutes, p.seconds, p.milliseconds);
    return text;
}

std::string UtcStamp::FileName(std::chrono::system_clock::time_point when) {
    const Parts p = Split(when);
    char text[40];
    // Milliseconds are dropped, so two moments within one second get the same name.
    std::snprintf(text, sizeof text, "%04d%02u%02uT%02d%02d%02dZ", p.year, p.month, p.day, p.hours,
                  p.minutes, p.seconds);
    return text;
}

}  // namespace lanesmith::engine
