#pragma once
// The curtain around every change between the menus and a run. A sequence: input off; fade
// in (unless skipped); the animation; the completion action, run once and cleared; a short
// wait; fade out; the popup hides itself (without its OnPreClose) and input comes back on.
//
//   auto* loading = UISystem::ShowPopup<PopupLoading>();
//   loading->SetCallback([] { /* switch what lies behind the curtain */ });
//   loading->ShowLoading(false);
//
// The completion action runs at bg_fadeIn_Time + anim_time from the start. Fades and waits
// use unscaled time, so a slowed or paused game cannot hold the curtain (and input) still.
// A sequence started while one runs replaces it; a stored action not yet run is kept for
// the new one. Hiding the popup by any other means ends the sequence and turns input on.
#include <functional>

#include "platform/engine/Routine.h"
#include "ui/Popup.h"

namespace lanesmith {

namespace engine {
class Animator;
class CanvasGroup;
class Image;
}  // namespace engine

class PopupLoading : public Popup {
public:
    using Action = std::function<void()>;
    static constexpr const char* kAnimationState = "animation";

    engine::CanvasGroup* groupCanvas = nullptr;  // authored: 0 invisible, 1 covering
    float bg_fadeIn_Time = 0.3f;                 // authored, seconds
    float bg_fadeOut_Time = 0.3f;                // authored, seconds
    engine::Animator* animator = nullptr;        // authored, with a state "animation"
    float anim_time = 0.6f;                      // authored, seconds
    engine::Image* image_outline = nullptr;      // authored
    float final_wait_time = 0.2f;                // authored, seconds
    Action callback;

    void SetCallback(Action action) { callback = std::move(action); }
    // Starts the loading sequence on the popup (which must be shown).
    void ShowLoading(bool ignoreFadeIn);
    // The sequence itself.
    engine::Routine Loading(bool ignoreFadeIn);
    bool IsLoading() const { return running_; }

protected:
    void OnDisable() override;

private:
    // The curtain's alpha from `from` to `to` over `duration` unscaled seconds, in steps of
    // the frame time; it lands exactly on `to`.
    engine::Routine Fade(float from, float to, float duration);
    void SetAlpha(float alpha);

    engine::RoutineHandle routine_;
    bool running_ = false;
};

}  // namespace lanesmith
