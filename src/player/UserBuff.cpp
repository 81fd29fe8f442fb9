/*
 * Hands both bonus cells to the base class's Guard and merges a new bonus into the current one.
 */
#include "player/UserBuff.h"

#include <algorithm>
#include <limits>

namespace lanesmith {

UserBuff::UserBuff() {
    Guard(multiply_.cell());
    Guard(times_.cell());
}

void UserBuff::AddStack(int multiply, int times) {
    if (CanStack(multiply)) {
        // Held at the largest count rather than overflowing.
        const long long sum = static_cast<long long>(Times()) + times;
        // The sum is made in long long, where two ints cannot overflow: 2,147,483,647 + 5 is held
        // at 2,147,483,647.
        SetTimes(static_cast<int>(std::clamp<long long>(sum, std::numeric_limits<int>::min(),
                                                        std::numeric_limits<int>::max())));
        return;
    }
    SetMultiply(multiply);
    SetTimes(times);
}

}  // namespace lanesmith
