#pragma once
// Plays named procedural states on its object. A state is a list of keys over time, each
// giving a scale, an offset, a tint and an alpha; between keys the values are interpolated
// with the easing of the later key. The resulting pose applies to the object and everything
// under it at draw time: its drawn position moves by the offset (world or layout units,
// y downwards), its size is multiplied by the scale about its position (for the GUI, its
// pivot), and every sprite, image and label under it is tinted and faded. The object's own
// Transform is never written, so game code that moves the object and an animation that
// bounces it do not fight.
//
// A looping state starts over at its end; any other holds its last key, or goes on to its
// `next` state when one is named. Time is scaled game time unless `useUnscaledTime` is set.
#include <string>
#include <string_view>
#include <vector>
#include "platform/engine/ComponentRole.h"

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace lanesmith::engine {

enum class Ease : unsigned char { Linear, In, Out, InOut };

struct AnimationKey {
    float time = 0;  // seconds from the start of the state
    Vector2 scale{1, 1};
    Vector2 offset{};
    Color tint = Color::White();
    float alpha = 1;
    Ease ease = Ease::Linear;  // of the stretch that ends at this key
};

struct AnimationState {
    std::string name;
    std::vector<AnimationKey> keys;  // in time order
    bool loop = false;
    std::string next;  // entered when a state that does not loop ends; empty: hold
    float length() const { return keys.empty() ? 0.0f : keys.back().time; }
};

// What an animator does to its object in this instant.
struct AnimatorPose {
    Vector2 scale{1, 1};
    Vector2 offset{};
    Color tint = Color::White();
    float alpha = 1;

    static AnimatorPose Evaluate(const AnimationState& state, float time);
};

class Animator : public Component {
public:
    Animator() { AddRoles(ComponentRole::kAnimator); }
    float speed = 1;
    bool useUnscaledTime = false;

    // Adds a state, replacing one of the same name. The first state added is entered at once.
    void AddState(AnimationState state);
    bool HasState(std::string_view name) const;
    // Enters `name` at `normalizedTime` (0: its start; a state already playing restarts).
    // An unknown name logs a warning and leaves the animator as it was.
    void Play(std::string_view name, float normalizedTime = 0);

    // Empty before any state.
    std::string_view currentState() const;
    // Seconds into the current state.
    float stateTime() const { return time_; }
    // Time over length of the current state (1 once a non-looping state has ended).
    float normalizedTime() const;
    bool IsPlaying(std::string_view name) const;
    AnimatorPose pose() const;

protected:
    void Update(float dt) override;

private:
    int Find(std::string_view name) const;

    std::vector<AnimationState> states_;
    int current_ = -1;
    float time_ = 0;
};

}  // namespace lanesmith::engine
