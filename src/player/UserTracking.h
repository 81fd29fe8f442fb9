#pragma once
// The statistics counters: a double per tracking key (TrackingKeys lists the keys the game
// uses), in the order the keys were first written. An absent key reads as 0 and reading
// never adds it. Keys are compared exactly.
#include <cstdint>
#include <string_view>
#include <utility>

#include "player/KeyedList.h"

namespace lanesmith {

class UserTracking {
public:
    UserTracking() = default;
    UserTracking(const UserTracking&) = delete;
    UserTracking& operator=(const UserTracking&) = delete;

    // Adds `value` to the counter (which starts at 0 when absent).
    void AddValue(std::string_view id, double value);
    void SetValue(std::string_view id, double value);
    double GetValue(std::string_view id) const;
    bool HasValue(std::string_view id) const { return tracks_.Contains(id); }

    // Stores `value` when it is greater than the stored value; true when it did.
    bool RaiseToMax(std::string_view id, double value);
    // The same for whole counts ("map_unlock", "max_combo"): compared with the stored value
    // truncated to an integer.
    bool RaiseToMaxWhole(std::string_view id, std::int64_t value);

    const KeyedList<double>& Tracks() const { return tracks_; }
    void SetTracks(KeyedList<double> tracks) { tracks_ = std::move(tracks); }

    bool operator==(const UserTracking& other) const { return tracks_ == other.tracks_; }

private:
    KeyedList<double> tracks_;
};

}  // namespace lanesmith
