#pragma once
// The forging sequence played after every paid forge attempt: the weapon flies in over a
// darkening backdrop, shakes harder and harder among sparks, glows white, and a white flash
// covers it; then the completion action runs and the flash fades out. A release of the
// pointer, the back key or the window closing skips to the completion at once.
//
// The completion action runs at most once per StartForging: a skip after it has run (the
// tap that closes the result popup during the fade-out, say) only hides the animation.
// Hidden before the completion (its panel was left, or hidden for a run), the animation
// runs the action in OnDisable, so a paid attempt always ends; torn down with the scene
// (the process ending) it runs nothing.
//
// While it plays, `obj_inputShield` (a clear cover over the whole screen, header and
// navigation bar included) takes every touch: a tap anywhere skips the sequence and does
// nothing else, so the result always opens over the forge it belongs to.
//
// Everything lives in the GUI: positions are layout offsets of `wpTf` from its authored
// rectangle, and radii are in layout units.
#include <functional>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Routine.h"

namespace lanesmith {

namespace engine {
class Image;
class Object;
class ParticleEmitter;
}  // namespace engine

class AlchemyAnimation : public engine::Component {
public:
    using Action = std::function<void()>;

    // Where the sequence is, for the screens and the tests.
    enum class Phase { Idle, MoveIn, ShakeDelay, Shake, Glow, FlashIn, FinalDelay, FadeOut };

    // Authored.
    engine::Object* wpTf = nullptr;  // the weapon node; carries sr_weapon
    engine::Vector3 scale_original{1, 1, 1}, scale_target{1, 1, 1};
    engine::Vector3 position_original{}, position_target{};
    float move_time = 0.35f;
    engine::Image* sr_background = nullptr;
    float shake_delay = 0.15f;
    float shake_time = 1.2f;
    float shake_random_val_original = 1, shake_random_val_target = 10;
    engine::ParticleEmitter* shake_Particle = nullptr;
    float wp_flash_time = 0.4f;
    engine::Image* sr_weapon = nullptr;
    float fg_flash_time_in = 0.2f, fg_flash_time_out = 0.4f;
    engine::Image* sr_foreground = nullptr;
    float final_delay = 0.15f;
    engine::Object* obj_inputShield = nullptr;  // may be absent; lifted to the top while shown

    // Whether every authored reference but obj_inputShield is set; the forge checks it once
    // as it starts, and the sequence then uses them without asking.
    bool IsWired() const;
    void SetActive(bool active);
    // Replaces the completion action; it stays stored after it has run.
    void SetCallback(Action action) { callback = std::move(action); }
    // Shows the animation and plays it from the start with the record's weapon.
    void StartForging();

    Phase phase() const { return phase_; }
    // The completion action has not run yet for the sequence playing.
    bool IsCompletionDue() const { return completionDue_; }

protected:
    void Update(float dt) override;
    void OnDisable() override;

private:
    engine::Routine Forging();
    engine::Routine MoveIn();
    engine::Routine Shake();
    void Clear();
    void Jitter(engine::Vector3 origin, float radius);
    void SetFlashAlpha(float alpha);
    void RunCompletion();

    Action callback;
    Phase phase_ = Phase::Idle;
    bool completionDue_ = false;
    int startFrame_ = -1;
};

}  // namespace lanesmith
