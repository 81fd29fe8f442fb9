/*
 * Keeps the addresses of watched records and a detection count in one shared state, created on
 * first use. A scan asks the records on the list to verify their cells and sums the answers. The
 * detection count grows in Report alone, so ScanAll returns the finds of one sweep while
 * Detections runs on for the life of the process.
 */
#include "player/TamperCheck.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/engine/Log.h"
#include "player/UserStats_Secured.h"

namespace lanesmith {
namespace {

struct TamperState {
    std::vector<const UserStats_Secured*> watched;
    int detections = 0;
};

// Never destroyed: records may unwatch themselves during static destruction.
TamperState& State() {
    static TamperState* state = new TamperState;
    return *state;
}

}  // namespace

void TamperCheck::Watch(const UserStats_Secured& record) {
    auto& watched = State().watched;
    // A record is known by its address, so watching it twice leaves one entry and a scan counts
    // its values once.
    if (std::find(watched.begin(), watched.end(), &record) == watched.end())
        watched.push_back(&record);
}

void TamperCheck::Unwatch(const UserStats_Secured& record) {
    // An address that is not listed is simply not found. The record destructor depends on this,
    // because it unwatches even records that were never watched.
    std::erase(State().watched, &record);
}

bool TamperCheck::IsWatched(const UserStats_Secured& record) {
    const auto& watched = State().watched;
    return std::find(watched.begin(), watched.end(), &record) != watched.end();
}

std::size_t TamperCheck::WatchedCount() {
    return State().watched.size();
}

int TamperCheck::ScanAll() {
    int tampered = 0;
    // A copy: nothing in a scan unwatches, but the walk must not depend on it.
    const std::vector<const UserStats_Secured*> watched = State().watched;
    for (const UserStats_Secured* record : watched) tampered += record->VerifyGuarded();
    return tampered;
}

void TamperCheck::Report(const char* label) {
    ++State().detections;
    engine::Log::Warning(std::string("Tamper check: the stored value \"") + label +
                         "\" was changed from outside the game; its last good value is kept");
}

int TamperCheck::Detections() {
    return State().detections;
}

}  // namespace lanesmith
