#pragma once
// The pause before the next attempt to reach a server that dropped us: 1 s after the first
// failure, doubling up to 60 s, each pause shortened by a random part of up to a quarter,
// so that many clients dropped together do not all come back in the same second. A
// success starts the series again.
#include <algorithm>
#include <functional>
#include <memory>
#include <random>

namespace lanesmith {

class ReconnectBackoff {
public:
    // `unit` gives numbers in [0, 1); by default a generator of its own (never the game's
    // seeded source, whose sequence runs must not depend on the network).
    explicit ReconnectBackoff(double firstSeconds = 1, double maxSeconds = 60,
                              std::function<double()> unit = {})
        : first_(firstSeconds), max_(std::max(firstSeconds, maxSeconds)), unit_(std::move(unit)) {
        if (!unit_) {
            auto engine = std::make_shared<std::minstd_rand>(std::random_device{}());
            unit_ = [engine] { return std::uniform_real_distribution<double>(0, 1)(*engine); };
        }
    }

    static constexpr double kJitter = 0.25;

    // The pause before the next attempt; each call counts one more failure.
    double NextDelay() {
        const double base =
            std::min(max_, first_ * static_cast<double>(1ull << std::min(failures_, 30)));
        ++failures_;
        return base * (1 - kJitter * std::clamp(unit_(), 0.0, 1.0));
    }
    void Reset() { failures_ = 0; }
    int failures() const { return failures_; }

private:
    double first_;
    double max_;
    std::function<double()> unit_;
    int failures_ = 0;
};

}  // namespace lanesmith
