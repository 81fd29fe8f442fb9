/*
 * Registers the settings' cells for the tamper scan and compares two records by value.
 */
#include "player/UserExtra.h"

namespace lanesmith {

UserExtra::UserExtra() {
    Guard(nextVideoAdsTime_.cell());
    Guard(poisonUtils_.cell());
    Guard(sound_.cell());
    Guard(music_.cell());
}

bool UserExtra::operator==(const UserExtra& other) const {
    // The comparison reads through the getters, so the cells it reads also check themselves.
    return NextVideoAdsTime() == other.NextVideoAdsTime() && PoisonUtils() == other.PoisonUtils() &&
           Sound() == other.Sound() && Music() == other.Music();
}

}  // namespace lanesmith
