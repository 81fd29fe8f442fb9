/*
 * Maps token hashes to users, each with a deadline checked against the caller's `now`; one mutex
 * guards both calls.
 */
#include "TokenCache.h"

#include <algorithm>

namespace lanesmith::server {

std::optional<Uid> TokenCache::Find(const std::string& tokenHash, UnixMillis now) {
    std::lock_guard lock(mutex_);
    const auto it = entries_.find(tokenHash);
    if (it == entries_.end()) return std::nullopt;
    if (it->second.until <= now) {
        entries_.erase(it);
        return std::nullopt;
    }
    return it->second.uid;
}

void TokenCache::Remember(const std::string& tokenHash, const FoundToken& token, UnixMillis now) {
    // With now 1000 and longest_ 60000, a token expiring at 31000 is kept until 31000, one
    // expiring at 90000 until 61000.
    const UnixMillis until = std::min(token.expires, now + longest_);
    if (until <= now) return;
    std::lock_guard lock(mutex_);
    if (entries_.size() >= capacity_) {
        // Expired entries that nobody looks up again are removed only here.
        std::erase_if(entries_, [now](const auto& entry) { return entry.second.until <= now; });
        // Still full of live tokens: start over rather than grow without bound.
        if (entries_.size() >= capacity_) entries_.clear();
    }
    entries_[tokenHash] = {token.uid, until};
}

}  // namespace lanesmith::server
