#pragma once
// Slows guessing and account farming, kept in memory per server instance.
//
// Logins: after kMaxFailures failed logins within kWindow for one user name or one client
// address, that name or address is refused for kRefusal. An attempt is counted when it is
// admitted, before its password is checked, so that a burst of logins sent at once gets no
// more guesses checked than a sequence would: failures plus attempts still in flight never
// pass kMaxFailures. A successful login clears the name's failures.
//
// Registrations: a few accounts (kMaxRegistrations unless told) within kRegistrationWindow
// from one address;
// every attempt that gets as far as the store counts, taken names included, so that the
// "already taken" answer cannot be used to list the accounts quickly either.
#include <chrono>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>

namespace lanesmith::server {

class LoginThrottle {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr int kMaxFailures = 5;
    static constexpr Clock::duration kWindow = std::chrono::seconds(60);
    static constexpr Clock::duration kRefusal = std::chrono::seconds(30);
    // While the attempts in flight use up the allowance, a new one waits this long.
    static constexpr Clock::duration kBusyRefusal = std::chrono::seconds(1);
    static constexpr int kMaxRegistrations = 10;
    static constexpr Clock::duration kRegistrationWindow = std::chrono::minutes(10);

    // One admitted login; ends as a failure, a success, or (destroyed unresolved, when the
    // store failed) as neither.
    class Attempt {
    public:
        Attempt() = default;
        Attempt(Attempt&& other) noexcept { *this = std::move(other); }
        Attempt& operator=(Attempt&& other) noexcept;
        ~Attempt();
        void Failed(Clock::time_point now);
        void Succeeded();

    private:
        friend class LoginThrottle;
        Attempt(LoginThrottle* owner, std::string user, std::string address)
            : owner_(owner), user_(std::move(user)), address_(std::move(address)) {}
        LoginThrottle* owner_ = nullptr;
        std::string user_, address_;
    };

    explicit LoginThrottle(int maxRegistrations = kMaxRegistrations)
        : maxRegistrations_(maxRegistrations) {}

    // Admits a login of `userKey` from `address` into `attempt` and returns zero, or returns
    // how much longer it is refused.
    Clock::duration BeginLogin(const std::string& userKey, const std::string& address,
                               Clock::time_point now, Attempt& attempt);
    // Counts a registration from `address` and returns zero, or how long until it may try.
    Clock::duration BeginRegistration(const std::string& address, Clock::time_point now);

private:
    struct Entry {
        std::deque<Clock::time_point> events;  // failures, or registrations
        int inFlight = 0;
        Clock::time_point refusedUntil{};
    };
    Clock::duration LoginWait(const std::string& key, Clock::time_point now);
    void End(const Attempt& attempt, bool failed, bool succeeded, Clock::time_point now);
    void AddFailure(const std::string& key, Clock::time_point now);
    void Release(const std::string& key);
    void Prune(Clock::time_point now);

    const int maxRegistrations_;
    std::mutex mutex_;
    std::unordered_map<std::string, Entry> entries_;
};

}  // namespace lanesmith::server
