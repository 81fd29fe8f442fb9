/*
 * Counts items by key in the order they were first added.
 */
#include "player/UserPurchase.h"

namespace lanesmith {

void UserPurchase::AddItem(std::string_view key) {
    ++items_.GetOrAdd(key);
}

int UserPurchase::GetItemCount(std::string_view key) const {
    // Uses Find rather than GetOrAdd, so asking about an item never adds it to the saved list.
    const int* count = items_.Find(key);
    return count ? *count : 0;
}

}  // namespace lanesmith
