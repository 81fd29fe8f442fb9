/*
 * Decides whether a login or registration may go ahead, from recent events kept per key in one
 * table behind one mutex. BeginLogin() checks name and address and counts the attempt on both; the
 * Attempt later calls End(), which gives both places back and records the outcome. LoginWait(),
 * Release(), AddFailure() and Prune() expect the mutex to be held; End() takes it itself, so no
 * Attempt may end while it is held.
 */
#include "LoginThrottle.h"

#include <algorithm>

namespace lanesmith::server {
namespace {

// The prefixes keep the kinds apart in entries_: a user named like an address doesn't share its
// count.
std::string UserKey(const std::string& name) {
    return "user:" + name;
}
std::string AddressKey(const std::string& address) {
    return "addr:" + address;
}
std::string RegistrationKey(const std::string& address) {
    return "reg:" + address;
}

// Expects the oldest event in front. An event exactly one window old goes too: at second 100 with
// a window of 60 seconds, events at 40 and 41 leave only 41.
template <class Deque, class TimePoint, class Duration>
void DropOlderThan(Deque& events, TimePoint now, Duration window) {
    while (!events.empty() && events.front() <= now - window) events.pop_front();
}

}  // namespace

LoginThrottle::Attempt& LoginThrottle::Attempt::operator=(Attempt&& other) noexcept {
    if (this != &other) {
        if (owner_) owner_->End(*this, false, false, Clock::now());
        // The source gives up its owner, so its destructor won't give the same places back again.
        owner_ = std::exchange(other.owner_, nullptr);
        user_ = std::move(other.user_);
        address_ = std::move(other.address_);
    }
    return *this;
}

LoginThrottle::Attempt::~Attempt() {
    if (owner_) owner_->End(*this, false, false, Clock::now());
}

void LoginThrottle::Attempt::Failed(Clock::time_point now) {
    if (owner_) std::exchange(owner_, nullptr)->End(*this, true, false, now);
}

void LoginThrottle::Attempt::Succeeded() {
    if (owner_) std::exchange(owner_, nullptr)->End(*this, false, true, Clock::now());
}

LoginThrottle::Clock::duration LoginThrottle::BeginLogin(const std::string& userKey,
                                                         const std::string& address,
                                                         Clock::time_point now,
                                                         Attempt& attempt) {
    const std::string user = UserKey(userKey), from = AddressKey(address);
    {
        std::lock_guard lock(mutex_);
        const auto wait = std::max(LoginWait(user, now), LoginWait(from, now));
        if (wait > Clock::duration::zero()) return wait;
        ++entries_[user].inFlight;
        ++entries_[from].inFlight;
        // A flood of made-up names must not grow the table without end.
        if (entries_.size() > 100000) Prune(now);
    }
    attempt = Attempt(this, user, from);  // outside the lock: it ends any earlier attempt
    return Clock::duration::zero();
}

LoginThrottle::Clock::duration LoginThrottle::LoginWait(const std::string& key,
                                                        Clock::time_point now) {
    const auto it = entries_.find(key);
    if (it == entries_.end()) return Clock::duration::zero();
    Entry& entry = it->second;
    if (entry.refusedUntil > now) return entry.refusedUntil - now;
    DropOlderThan(entry.events, now, kWindow);
    // Three failures and two attempts in flight make 5, so another login waits a second; with one
    // in flight it would be admitted.
    if (static_cast<int>(entry.events.size()) + entry.inFlight >= kMaxFailures)
        return kBusyRefusal;
    return Clock::duration::zero();
}

void LoginThrottle::End(const Attempt& attempt, bool failed, bool succeeded,
                        Clock::time_point now) {
    std::lock_guard lock(mutex_);
    Release(attempt.user_);
    Release(attempt.address_);
    if (failed) {
        AddFailure(attempt.user_, now);
        AddFailure(attempt.address_, now);
    } else if (succeeded) {
        const auto it = entries_.find(attempt.user_);
        if (it != entries_.end() && it->second.inFlight == 0)
            entries_.erase(it);
        else if (it != entries_.end())
            it->second = Entry{{}, it->second.inFlight, {}};
    }
}

void LoginThrottle::Release(const std::string& key) {
    const auto it = entries_.find(key);
    if (it != entries_.end() && it->second.inFlight > 0) --it->second.inFlight;
}

void LoginThrottle::AddFailure(const std::string& key, Clock::time_point now) {
    Entry& entry = entries_[key];
    DropOlderThan(entry.events, now, kWindow);
    entry.events.push_back(now);
    // Failures at seconds 0, 10, 20, 30 and 40 refuse the key until 70; the list is emptied, so it
    // then starts again from none.
    if (static_cast<int>(entry.events.size()) >= kMaxFailures) {
        entry.events.clear();
        entry.refusedUntil = now + kRefusal;
    }
}

LoginThrottle::Clock::duration LoginThrottle::BeginRegistration(const std::string& address,
                                                                Clock::time_point now) {
    std::lock_guard lock(mutex_);
    Entry& entry = entries_[RegistrationKey(address)];
    DropOlderThan(entry.events, now, kRegistrationWindow);
    // A refused try isn't counted, so retrying doesn't lengthen the wait: if the oldest of 10 is 4
    // minutes old, 6 minutes remain.
    if (static_cast<int>(entry.events.size()) >= maxRegistrations_)
        return entry.events.front() + kRegistrationWindow - now;
    entry.events.push_back(now);
    if (entries_.size() > 100000) Prune(now);
    return Clock::duration::zero();
}

void LoginThrottle::Prune(Clock::time_point now) {
    for (auto it = entries_.begin(); it != entries_.end();) {
        const Entry& entry = it->second;
        // Entries don't tell failures from registrations, so the longer window decides. One with
        // attempts in flight must stay, or their count would be lost.
        const bool stale = entry.inFlight == 0 && entry.refusedUntil <= now &&
                           (entry.events.empty() ||
                            entry.events.back() <= now - std::max(kWindow, kRegistrationWindow));
        it = stale ? entries_.erase(it) : std::next(it);
    }
}

}  // namespace lanesmith::server
