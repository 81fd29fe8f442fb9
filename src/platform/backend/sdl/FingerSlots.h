#pragma once
// Which of the game's finger pointers (1 to kMaxFingers) each finger on a touch screen
// holds. A platform names a finger by its device and a number of its own, valid while it
// touches; the game wants small numbers it can keep state for. A finger takes the lowest
// free pointer when it lands and gives it back when it lifts; an eleventh finger gets
// none and is ignored until one lifts.
#include <array>
#include <cstdint>
#include <optional>

#include "platform/engine/Input.h"

namespace lanesmith::engine {

class FingerSlots {
public:
    struct Finger {
        std::int64_t device = 0;
        std::int64_t id = 0;
        friend bool operator==(const Finger&, const Finger&) = default;
    };

    // The pointer of a finger that lands (the one it holds already if its lift was
    // missed); 0 when every pointer is taken.
    int Land(Finger finger) {
        if (const int held = Find(finger)) return held;
        for (std::size_t i = 0; i < held_.size(); ++i)
            if (!held_[i]) {
                held_[i] = finger;
                return static_cast<int>(i) + 1;
            }
        return 0;
    }
    // The pointer a finger holds; 0 for a finger that holds none.
    int Find(Finger finger) const {
        for (std::size_t i = 0; i < held_.size(); ++i)
            if (held_[i] == finger) return static_cast<int>(i) + 1;
        return 0;
    }
    // Gives the finger's pointer back and returns it (0 when it held none).
    int Lift(Finger finger) {
        const int pointer = Find(finger);
        if (pointer) held_[static_cast<std::size_t>(pointer) - 1].reset();
        return pointer;
    }

private:
    std::array<std::optional<Finger>, kMaxFingers> held_{};
};

}  // namespace lanesmith::engine
