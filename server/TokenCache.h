#pragma once
// Database credentials recently found in the store, so that a write need not ask the store
// again. An entry serves until the token's own expiry, and never longer than `longest`
// after the store last confirmed it, so that a token the store no longer has (its data
// lost, say) stops working within that time. Only found
// tokens are kept: an unknown one is asked about every time.
#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "Store.h"

namespace lanesmith::server {

class TokenCache {
public:
    explicit TokenCache(std::chrono::milliseconds longest = std::chrono::seconds(60),
                        std::size_t capacity = 100000)
        : longest_(longest.count()), capacity_(capacity) {}

    std::optional<Uid> Find(const std::string& tokenHash, UnixMillis now);
    void Remember(const std::string& tokenHash, const FoundToken& token, UnixMillis now);

private:
    struct Entry {
        Uid uid;
        UnixMillis until = 0;
    };
    const UnixMillis longest_;
    const std::size_t capacity_;
    std::mutex mutex_;
    std::unordered_map<std::string, Entry> entries_;
};

}  // namespace lanesmith::server
