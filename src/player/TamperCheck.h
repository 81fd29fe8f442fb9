#pragma once
// The anti-tamper check: the process-wide list of watched sub-records and the count of
// tampered values found. Cells check themselves on every read and report here; ScanAll
// checks every watched record at once (for a periodic or pre-save sweep).
//
// Main thread only. A watched record unwatches itself when it is destroyed.
#include <cstddef>

namespace lanesmith {

class UserStats_Secured;

class TamperCheck {
public:
    static void Watch(const UserStats_Secured& record);
    static void Unwatch(const UserStats_Secured& record);
    static bool IsWatched(const UserStats_Secured& record);
    static std::size_t WatchedCount();

    // Checks every watched record; returns how many values had been tampered with.
    static int ScanAll();

    // Called by a cell whose words disagreed: logs a warning naming the value (never the
    // value itself or its key) and counts it.
    static void Report(const char* label);
    // Tampered values found since the process started.
    static int Detections();
};

}  // namespace lanesmith
