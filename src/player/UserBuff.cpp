/*
 * Registers the bonus's cells for the tamper scan and merges a newly bought bonus into the current
 * one.
 */
#include "player/UserBuff.h"

namespace lanesmith {

UserBuff::UserBuff() {
    Guard(multiply_.cell());
    Guard(times_.cell());
}

void UserBuff::AddStack(int multiply, int times) {
    if (CanStack(multiply)) {
        // With 150 percent and 2 runs left, adding 150 for 3 gives 5 runs; adding 200 for 3 gives
        // 200 percent and 3 runs.
        SetTimes(Times() + times);
        return;
    }
    SetMultiply(multiply);
    SetTimes(times);
}

}  // namespace lanesmith
