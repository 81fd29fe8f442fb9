/*
 * Keeps the clock in use as one process-wide atomic pointer, which starts at the system's clocks
 * and can be switched while other threads read it.
 */
#include "ServerClock.h"

namespace lanesmith::server {
namespace {

class SystemClock final : public ServerClock {
public:
    UnixMillis NowMillis() const override {
        using namespace std::chrono;
        return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    }
    std::chrono::steady_clock::time_point SteadyNow() const override {
        return std::chrono::steady_clock::now();
    }
};

const SystemClock kSystemClock;
std::atomic<const ServerClock*> current{&kSystemClock};

}  // namespace

const ServerClock& ServerClock::Current() {
    return *current.load();
}

void ServerClock::Use(const ServerClock* clock) {
    // Null is replaced here, so Current can dereference the pointer without a check.
    current = clock ? clock : &kSystemClock;
}

}  // namespace lanesmith::server
