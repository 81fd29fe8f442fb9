#pragma once
// The browser's storage under the web build's data folder. The page mounts that folder on
// IndexedDB and fills it from there before the game starts; what the game writes stays in
// memory until Persist() copies it back. Outside a browser there is nothing to do: the
// folder is the disk, nothing is refused and every persist succeeds at once.
#include <string>

namespace lanesmith::engine::BrowserStorage {

// Why the browser keeps nothing for this page (a private window, storage turned off or
// broken), in words for the player; empty when it keeps the data.
std::string RefusedReason();

// Starts copying the data folder to the browser's storage. The copy ends later, so what
// comes back is the outcome of the copy before: false, with `why`, when the browser refused
// it (a full quota). A refused copy is tried again in full by the next one.
bool Persist(std::string& why);

}  // namespace lanesmith::engine::BrowserStorage
