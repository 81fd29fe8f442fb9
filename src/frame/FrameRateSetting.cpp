/*
 * Keeps the battery choice in the preference store and derives the target frame rate from it.
 */
#include "frame/FrameRateSetting.h"

#include "platform/engine/Prefs.h"
#include "platform/engine/Time.h"

namespace lanesmith {

bool FrameRateSetting::BatterySaver() {
    // Only a stored 1 counts as on.
    return engine::Prefs::GetInt(key_batterySaver, 0) == 1;
}

void FrameRateSetting::SetBatterySaver(bool on) {
    engine::Prefs::SetInt(key_batterySaver, on ? 1 : 0);
    // Apply reads the store, so the write must come first.
    Apply();
}

void FrameRateSetting::Apply() {
    engine::Time::SetTargetFrameRate(BatterySaver() ? kBatterySaver : kSmooth);
}

}  // namespace lanesmith
