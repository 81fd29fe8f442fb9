/*
 * Runs the curtain as one routine that waits in turn for the fades, the animation and the pauses,
 * with input off throughout. `running_` marks a sequence that has not ended: ShowLoading uses it
 * to stop the old routine, and OnDisable to tell a broken-off sequence from a finished one.
 */
#include "screens/PopupLoading.h"

#include "frame/ExtensionClass.h"
#include "frame/RoutineUtils.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/gui/CanvasGroup.h"
#include "platform/gui/Image.h"
#include "platform/render/Animator.h"
#include "ui/UISystem.h"

namespace lanesmith {

void PopupLoading::ShowLoading(bool ignoreFadeIn) {
    if (running_) {
        // The stopped routine does not reach its own last steps, so the flag is cleared here for
        // it.
        StopRoutine(routine_);
        running_ = false;
    }
    routine_ = StartRoutine(Loading(ignoreFadeIn));
}

engine::Routine PopupLoading::Loading(bool ignoreFadeIn) {
    running_ = true;
    UISystem::EnableUIInteractive(false);
    if (animator) SetActiveSelf(&animator->gameObject(), false);
    if (image_outline) image_outline->SetColor(engine::Color::White().WithAlpha(0));

    if (!ignoreFadeIn) co_await Fade(0, 1, bg_fadeIn_Time);

    if (animator) {
        SetActiveSelf(&animator->gameObject(), true);
        animator->Play(kAnimationState);
    }
    co_await engine::Wait::SecondsRealtime(anim_time);

    // Cleared before it runs: the action may store the next sequence's action.
    if (Action action = std::exchange(callback, nullptr)) action();
    co_await engine::Wait::SecondsRealtime(final_wait_time);

    co_await Fade(1, 0, bg_fadeOut_Time);

    // Cleared before hiding, so OnDisable sees a finished sequence and leaves the input to the
    // last step here.
    running_ = false;
    SetActiveSelf(&gameObject(), false);
    UISystem::EnableUIInteractive(true);
}

engine::Routine PopupLoading::Fade(float from, float to, float duration) {
    float timer = duration;
    // A zero duration avoids the division and skips the loop below, so alpha goes to `to` after a
    // single end-of-frame wait.
    const float rate = duration > 0 ? (to - from) / duration : 0.0f;
    float alpha = from;
    SetAlpha(alpha);
    co_await RoutineUtils::Yielder::waitForEndOfFrame;
    while (timer > 0) {
        const float dt = engine::Time::unscaledDeltaTime();
        alpha += rate * dt;
        SetAlpha(alpha);
        timer -= dt;
        co_await RoutineUtils::Yielder::waitForEndOfFrame;
    }
    // The last step can overshoot: a fade from 0 to 1 in 0.3 s with frames of 0.2 s reaches about
    // 1.33 before this sets 1.
    SetAlpha(to);
}

void PopupLoading::SetAlpha(float alpha) {
    if (groupCanvas) groupCanvas->SetAlpha(alpha);
}

void PopupLoading::OnDisable() {
    // Hidden in the middle of a sequence (its routine ends with it): input must come back.
    if (!running_) return;
    running_ = false;
    UISystem::EnableUIInteractive(true);
}

}  // namespace lanesmith
