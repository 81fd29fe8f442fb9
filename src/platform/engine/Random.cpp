/*
 * Draws uniform numbers and points from one process-wide state, a seeded 64-bit Mersenne Twister
 * plus a queue of scripted values. NextUnit feeds every draw and empties the queue before it
 * touches the generator, so reseeding leaves queued values in place.
 */
#include "platform/engine/Random.h"

#include <cmath>
#include <deque>
#include <random>

namespace lanesmith::engine {
namespace {

struct RandomState {
    std::mt19937_64 generator{1};
    std::deque<float> script;
};

RandomState& State() {
    static RandomState state;
    return state;
}

// A value in [0, 1] with 24 bits of resolution, independent of the library's distributions.
float NextUnit() {
    RandomState& s = State();
    if (!s.script.empty()) {
        const float u = s.script.front();
        s.script.pop_front();
        return u < 0 ? 0 : (u > 1 ? 1 : u);
    }
    // The shift keeps the top 24 bits, which a float holds exactly; dividing by 16777215, their
    // largest value, makes 1 reachable.
    return static_cast<float>(s.generator() >> 40) / static_cast<float>((1u << 24) - 1);
}

}  // namespace

void Random::InitState(std::uint64_t seed) {
    State().generator.seed(seed);
}

float Random::value() {
    return NextUnit();
}

float Random::Range(float min, float max) {
    return min + NextUnit() * (max - min);
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    const long long span = static_cast<long long>(max) - min;
    long long offset = static_cast<long long>(std::floor(NextUnit() * static_cast<double>(span)));
    // A unit value of 1 would land on max: Range(0, 6) gets 6 here and returns 5.
    if (offset >= span) offset = span - 1;
    return static_cast<int>(min + offset);
}

Vector3 Random::insideUnitSphere() {
    for (;;) {
        // Scripted values 1, 1, 1 give a squared length of 3, so the point is rejected and three
        // more are drawn.
        Vector3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (p.x * p.x + p.y * p.y + p.z * p.z <= 1.0f) return p;
    }
}

void Random::Script(std::vector<float> unitValues) {
    for (float u : unitValues) State().script.push_back(u);
}

void Random::ClearScript() {
    State().script.clear();
}

}  // namespace lanesmith::engine
