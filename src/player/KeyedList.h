#pragma once
// A small map from string key to value that keeps its entries in the order the keys were
// first added (the record's text lists them in that order). Lookups walk the list: the
// record holds a handful of keys, for which this beats any hashing.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lanesmith {

template <class V>
class KeyedList {
public:
    using Entry = std::pair<std::string, V>;

    const V* Find(std::string_view key) const {
        for (const auto& entry : entries_)
            if (entry.first == key) return &entry.second;
        return nullptr;
    }
    V* Find(std::string_view key) {
        for (auto& entry : entries_)
            if (entry.first == key) return &entry.second;
        return nullptr;
    }
    bool Contains(std::string_view key) const { return Find(key) != nullptr; }

    // Appends the entry; false, and no change, when the key is already there.
    bool Add(std::string key, V value) {
        if (Contains(key)) return false;
        entries_.emplace_back(std::move(key), std::move(value));
        return true;
    }
    // The value under `key`, appended as V{} when absent.
    V& GetOrAdd(std::string_view key) {
        if (V* value = Find(key)) return *value;
        return entries_.emplace_back(std::string(key), V{}).second;
    }

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    void clear() { entries_.clear(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

    bool operator==(const KeyedList&) const = default;

private:
    std::vector<Entry> entries_;
};

}  // namespace lanesmith
