/*
 * Counts failed logins under two keys, one for the user name and one for the client address, in a
 * single table. A caller asks RefusedFor before checking a password and reports the outcome with
 * Failed or Succeeded. The public methods take mutex_; the private overloads and Prune expect it
 * to be held already.
 */
#include "LoginThrottle.h"

namespace lanesmith::server {
namespace {

std::string UserKey(const std::string& name) {
    return "user:" + name;
}
std::string AddressKey(const std::string& address) {
    return "addr:" + address;
}

}  // namespace

LoginThrottle::Clock::duration LoginThrottle::RefusedFor(const std::string& userKey,
                                                         const std::string& address,
                                                         Clock::time_point now) {
    std::lock_guard lock(mutex_);
    // The longer wait wins: 10 seconds left for the name and 25 for the address give 25.
    return std::max(RefusedFor(UserKey(userKey), now), RefusedFor(AddressKey(address), now));
}

LoginThrottle::Clock::duration LoginThrottle::RefusedFor(const std::string& key,
                                                         Clock::time_point now) {
    const auto it = entries_.find(key);
    if (it == entries_.end() || it->second.refusedUntil <= now) return Clock::duration::zero();
    return it->second.refusedUntil - now;
}

void LoginThrottle::Failed(const std::string& userKey, const std::string& address,
                           Clock::time_point now) {
    std::lock_guard lock(mutex_);
    Failed(UserKey(userKey), now);
    Failed(AddressKey(address), now);
    // A flood of made-up names must not grow the table without end.
    if (entries_.size() > 100000) Prune(now);
}

void LoginThrottle::Failed(const std::string& key, Clock::time_point now) {
    Entry& entry = entries_[key];
    while (!entry.failures.empty() && entry.failures.front() <= now - kWindow)
        entry.failures.pop_front();
    entry.failures.push_back(now);
    // The fifth failure starts the refusal and empties the list, so counting begins afresh once
    // the refusal ends.
    if (static_cast<int>(entry.failures.size()) >= kMaxFailures) {
        entry.failures.clear();
        entry.refusedUntil = now + kRefusal;
    }
}

void LoginThrottle::Succeeded(const std::string& userKey) {
    std::lock_guard lock(mutex_);
    // The address keeps its failures, so one good login does not excuse guesses at other names.
    entries_.erase(UserKey(userKey));
}

void LoginThrottle::Prune(Clock::time_point now) {
    for (auto it = entries_.begin(); it != entries_.end();) {
        const bool stale =
            it->second.refusedUntil <= now &&
            (it->second.failures.empty() || it->second.failures.back() <= now - kWindow);
        it = stale ? entries_.erase(it) : std::next(it);
    }
}

}  // namespace lanesmith::server
