#pragma once
// Cached waits, so that routines do not build a new wait object for every pause.
#include <map>

#include "platform/engine/Routine.h"

namespace lanesmith {

class RoutineUtils {
public:
    class Yielder {
    public:
        static inline const engine::WaitFor waitForEndOfFrame = engine::Wait::EndOfFrame();
        // The game has no fixed-step update; the next frame stands in for it.
        static inline const engine::WaitFor waitForFixedUpdate = engine::Wait::NextFrame();

        // One shared wait of `second` scaled seconds per distinct value; never removed.
        static const engine::WaitFor& GetTimeYielder(float second) {
            auto it = yieldDict.find(second);
            if (it == yieldDict.end())
                it = yieldDict.emplace(second, engine::Wait::Seconds(second)).first;
            return it->second;
        }

    private:
        static inline std::map<float, engine::WaitFor> yieldDict;
    };
};

}  // namespace lanesmith
