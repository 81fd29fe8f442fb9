/*
 * Reads and updates the counters, adding a key on its first write.
 */
#include "player/UserTracking.h"

#include <cmath>

namespace lanesmith {

void UserTracking::AddValue(std::string_view id, double value) {
    tracks_.GetOrAdd(id) += value;
}

void UserTracking::SetValue(std::string_view id, double value) {
    tracks_.GetOrAdd(id) = value;
}

double UserTracking::GetValue(std::string_view id) const {
    const double* value = tracks_.Find(id);
    return value ? *value : 0.0;
}

bool UserTracking::RaiseToMax(std::string_view id, double value) {
    // Written as a negated test so that a NaN is refused. An absent key counts as 0, so a value of
    // 0 or less does not add it.
    if (!(value > GetValue(id))) return false;
    SetValue(id, value);
    return true;
}

bool UserTracking::RaiseToMaxWhole(std::string_view id, std::int64_t value) {
    // A stored 7.9 counts as 7: 8 replaces it, 7 does not.
    if (!(static_cast<double>(value) > std::trunc(GetValue(id)))) return false;
    SetValue(id, static_cast<double>(value));
    return true;
}

}  // namespace lanesmith
