/*
 * Adds one process-wide offset, zero until SetOffset replaces it, to each reading of the system
 * clock; offsets do not accumulate.
 */
#include "platform/sdk/DeviceClock.h"

namespace lanesmith::engine {
namespace {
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

}  // namespace lanesmith::engine
