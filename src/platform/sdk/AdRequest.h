#pragma once
// What an ad load asks for. The simulated network serves every request alike, so the
// default request carries nothing; it exists so that callers keep the shape of a real one.
#include <string>
#include <vector>

namespace lanesmith::engine {

struct AdRequest {
    std::vector<std::string> keywords;
    static AdRequest Default() { return {}; }
};

// What a rewarded video pays.
struct AdReward {
    std::string type;
    double amount = 0;
};

}  // namespace lanesmith::engine
