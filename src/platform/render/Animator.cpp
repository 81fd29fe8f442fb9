/*
 * Plays named states made of timed keys. current_ is an index into states_, negative while there
 * is none, and time_ is the position in that state. Update moves time_ on and follows links to
 * next states; pose only reads the two and blends the keys around time_.
 */
#include "platform/render/Animator.h"

#include <cmath>

#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"

namespace lanesmith::engine {
namespace {

// Each curve maps 0 to 0 and 1 to 1, so keys are met exactly. At 0.5, In gives 0.25 and Out 0.75;
// the halves of InOut meet at 0.5.
float Shape(Ease ease, float t) {
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::In:
            return t * t;
        case Ease::Out:
            return 1 - (1 - t) * (1 - t);
        case Ease::InOut:
            return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    }
    return t;
}

Color LerpColor(Color a, Color b, float t) {
    return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}

AnimatorPose PoseOf(const AnimationKey& key) {
    return {key.scale, key.offset, key.tint, key.alpha};
}

}  // namespace

AnimatorPose AnimatorPose::Evaluate(const AnimationState& state, float time) {
    const auto& keys = state.keys;
    if (keys.empty()) return {};
    if (time <= keys.front().time) return PoseOf(keys.front());
    if (time >= keys.back().time) return PoseOf(keys.back());
    // Keys must be sorted by time. The search needs no bound, since time is below the last key's.
    std::size_t i = 1;
    while (keys[i].time < time) ++i;
    const AnimationKey& a = keys[i - 1];
    const AnimationKey& b = keys[i];
    const float span = b.time - a.time;
    // The later key's ease shapes the way to it. With keys at 0 and 2, time 0.5 gives 0.25, which
    // Ease::In turns into 0.0625.
    const float t = Shape(b.ease, span > 0 ? (time - a.time) / span : 1.0f);
    return {{Lerp(a.scale.x, b.scale.x, t), Lerp(a.scale.y, b.scale.y, t)},
            {Lerp(a.offset.x, b.offset.x, t), Lerp(a.offset.y, b.offset.y, t)},
            LerpColor(a.tint, b.tint, t),
            Lerp(a.alpha, b.alpha, t)};
}

int Animator::Find(std::string_view name) const {
    for (std::size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == name) return static_cast<int>(i);
    return -1;
}

void Animator::AddState(AnimationState state) {
    const int at = Find(state.name);
    if (at >= 0) {
        // Replacing in place keeps the indexes, so current_ stays valid.
        states_[static_cast<std::size_t>(at)] = std::move(state);
        return;
    }
    states_.push_back(std::move(state));
    if (current_ < 0) {
        current_ = 0;
        time_ = 0;
    }
}

bool Animator::HasState(std::string_view name) const {
    return Find(name) >= 0;
}

void Animator::Play(std::string_view name, float normalizedTime) {
    const int at = Find(name);
    if (at < 0) {
        Log::Warning("Animator on " + gameObject().name() + " has no state \"" + std::string(name) +
                     "\"");
        return;
    }
    current_ = at;
    // Half of a 2-second state starts at 1. Playing the current state again also moves its time.
    time_ = Clamp01(normalizedTime) * states_[static_cast<std::size_t>(at)].length();
}

std::string_view Animator::currentState() const {
    // The view points into states_ and must not be kept across AddState.
    return current_ < 0 ? std::string_view{} : states_[static_cast<std::size_t>(current_)].name;
}

float Animator::normalizedTime() const {
    if (current_ < 0) return 0;
    const float length = states_[static_cast<std::size_t>(current_)].length();
    return length > 0 ? time_ / length : 1.0f;
}

bool Animator::IsPlaying(std::string_view name) const {
    if (current_ < 0 || currentState() != name) return false;
    const AnimationState& state = states_[static_cast<std::size_t>(current_)];
    return state.loop || time_ < state.length();
}

AnimatorPose Animator::pose() const {
    if (current_ < 0) return {};
    return AnimatorPose::Evaluate(states_[static_cast<std::size_t>(current_)], time_);
}

void Animator::Update(float dt) {
    if (current_ < 0) return;
    time_ += (useUnscaledTime ? Time::unscaledDeltaTime() : dt) * speed;
    // A chain of zero-length states must not spin for ever: follow at most a few links.
    for (int hops = 0; hops < 8; ++hops) {
        const AnimationState& state = states_[static_cast<std::size_t>(current_)];
        const float length = state.length();
        if (time_ < length) return;
        if (state.loop) {
            // The overshoot is kept: 2.5 in a 1-second loop becomes 0.5. fmod by zero would give
            // NaN.
            time_ = length > 0 ? std::fmod(time_, length) : 0;
            return;
        }
        const int next = state.next.empty() ? -1 : Find(state.next);
        if (next < 0) {
            // Held at the end, so IsPlaying turns false and normalizedTime reads 1. A next name
            // that is not found ends here too.
            time_ = length;
            return;
        }
        // The next state starts with the time left over: 1.25 in a 1-second state enters it at
        // 0.25.
        time_ -= length;
        current_ = next;
    }
}

}  // namespace lanesmith::engine
