#pragma once
// How often the game draws: as smoothly as the display goes (60 frames a second), or at 30
// to spare the battery. The choice belongs to the device, not to the player record: it is
// kept in the preference store under "__BATTERY_SAVER__" (1 on, 0 or absent off) and
// reaches the disk with the store's next flush.
#include <string>

namespace lanesmith {

class FrameRateSetting {
public:
    static constexpr int kSmooth = 60;
    static constexpr int kBatterySaver = 30;
    static inline const std::string key_batterySaver = "__BATTERY_SAVER__";

    static bool BatterySaver();
    // Stores the choice and applies it at once.
    static void SetBatterySaver(bool on);
    // Sets the engine's target frame rate from the stored choice.
    static void Apply();
};

}  // namespace lanesmith
