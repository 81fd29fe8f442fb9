#pragma once
// Slows guessing: after kMaxFailures failed logins within kWindow for one user name or one
// client address, that name or address is refused for kRefusal. Kept in memory per server
// instance; a successful login clears the name's failures.
#include <chrono>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

namespace lanesmith::server {

class LoginThrottle {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr int kMaxFailures = 5;
    static constexpr Clock::duration kWindow = std::chrono::seconds(60);
    static constexpr Clock::duration kRefusal = std::chrono::seconds(30);

    // How much longer a login of `userKey` from `address` is refused; zero when it may try.
    Clock::duration RefusedFor(const std::string& userKey, const std::string& address,
                               Clock::time_point now);
    void Failed(const std::string& userKey, const std::string& address, Clock::time_point now);
    void Succeeded(const std::string& userKey);

private:
    struct Entry {
        std::deque<Clock::time_point> failures;
        Clock::time_point refusedUntil{};
    };
    Clock::duration RefusedFor(const std::string& key, Clock::time_point now);
    void Failed(const std::string& key, Clock::time_point now);
    void Prune(Clock::time_point now);

    std::mutex mutex_;
    std::unordered_map<std::string, Entry> entries_;
};

}  // namespace lanesmith::server
