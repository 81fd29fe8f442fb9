#pragma once
#include <cstdint>

namespace lanesmith {

// Why a run ended.
enum class LoseReason : std::int32_t {
    TimeOut = 0,   // the countdown reached zero
    Poisoned = 1,  // a poison block was touched
};

}  // namespace lanesmith
