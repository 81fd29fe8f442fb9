#pragma once
// The server's two clocks in one place: the wall clock, which token expiries are kept in,
// and the steady clock of the login slow-down. A test puts a clock of its own in their
// place to move time on, instead of waiting for it.
#include <atomic>
#include <chrono>
#include <cstdint>

namespace lanesmith::server {

// Unix time in milliseconds, the unit of token expiries.
using UnixMillis = std::int64_t;

class ServerClock {
public:
    virtual ~ServerClock() = default;
    virtual UnixMillis NowMillis() const = 0;
    virtual std::chrono::steady_clock::time_point SteadyNow() const = 0;

    // The clock in use: the system's unless a test set another.
    static const ServerClock& Current();
    // `clock` (which must outlive its use) in place of the system's; nullptr restores it.
    static void Use(const ServerClock* clock);
};

// A clock that stands still until moved, for tests.
class ManualClock final : public ServerClock {
public:
    UnixMillis NowMillis() const override { return wall_; }
    std::chrono::steady_clock::time_point SteadyNow() const override {
        return std::chrono::steady_clock::time_point(std::chrono::milliseconds(steady_.load()));
    }
    void Advance(std::chrono::milliseconds by) {
        wall_ += by.count();
        steady_ += by.count();
    }

private:
    std::atomic<UnixMillis> wall_{1'800'000'000'000};
    std::atomic<std::int64_t> steady_{1'000'000};
};

}  // namespace lanesmith::server
