#pragma once
// Counted items: a count per key, kept and saved with the record. An absent key counts 0.
#include <string>
#include <string_view>
#include <utility>

#include "player/KeyedList.h"
#include "player/UserStats_Secured.h"

namespace lanesmith {

class UserPurchase : public UserStats_Secured {
public:
    // Counts one more of `key` (added with 0 first when absent).
    void AddItem(std::string_view key);
    bool HasItem(std::string_view key) const { return items_.Contains(key); }
    bool HasAnyItem() const { return !items_.empty(); }
    int GetItemCount(std::string_view key) const;

    const KeyedList<int>& Items() const { return items_; }
    void SetItems(KeyedList<int> items) { items_ = std::move(items); }

    bool operator==(const UserPurchase& other) const { return items_ == other.items_; }

private:
    KeyedList<int> items_;
};

}  // namespace lanesmith
