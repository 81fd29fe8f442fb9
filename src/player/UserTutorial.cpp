/*
 * Keeps the shown tutorials in a list searched from the front, which preserves their order.
 */
#include "player/UserTutorial.h"

#include <algorithm>

namespace lanesmith {

bool UserTutorial::DidShowTutorial(std::string_view key) const {
    return std::find(tutorials_.begin(), tutorials_.end(), key) != tutorials_.end();
}

void UserTutorial::AddShowedTutorial(std::string_view key) {
    // Repeats are kept out here only; SetTutorials stores its list as given.
    if (!DidShowTutorial(key)) tutorials_.emplace_back(key);
}

}  // namespace lanesmith
