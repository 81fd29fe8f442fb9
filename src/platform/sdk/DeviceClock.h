#pragma once
// The device's wall clock: the date and time the player can change in the system settings.
// Time stamps that record when something happened (analytics) use it; waiting periods
// never do. Tests move it with SetOffset to play a player changing the date.
#include <chrono>

namespace lanesmith::engine {

class DeviceClock {
public:
    static std::chrono::system_clock::time_point Now();
    static void SetOffset(std::chrono::seconds offset);
    static std::chrono::seconds Offset();
};

}  // namespace lanesmith::engine
