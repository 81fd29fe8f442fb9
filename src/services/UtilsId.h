#pragma once
// Ids of the utilities in UtilsCenter.
#include <cstdint>

namespace lanesmith {

class UtilsId {
public:
    static constexpr std::uint8_t TIMER = 1;  // UtilsTimer, the server-corrected clock
};

}  // namespace lanesmith
