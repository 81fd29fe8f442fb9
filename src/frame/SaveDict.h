#pragma once
// The entries of the save container: string keys to string values, kept in the order they
// were added. Keys are unique; adding a key twice is a format error.
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace lanesmith {

// Raised by the container and by a manager that cannot read its entry.
class SaveFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SaveDict {
public:
    void Add(std::string key, std::string value) {
        if (Find(key)) throw SaveFormatError("repeated entry key \"" + key + "\"");
        entries_.emplace_back(std::move(key), std::move(value));
    }
    void Set(const std::string& key, std::string value) {
        for (auto& [k, v] : entries_)
            if (k == key) {
                v = std::move(value);
                return;
            }
        entries_.emplace_back(key, std::move(value));
    }
    const std::string* Find(const std::string& key) const {
        for (auto& [k, v] : entries_)
            if (k == key) return &v;
        return nullptr;
    }
    bool Contains(const std::string& key) const { return Find(key) != nullptr; }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

private:
    std::vector<std::pair<std::string, std::string>> entries_;
};

}  // namespace lanesmith
