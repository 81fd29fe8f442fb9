/*
 * Slides between two ordered panels and leaves other switches to the base class's instant swap.
 * DoAnimation records start and end positions in slide_, turns UI input off and starts
 * SlideRoutine, which moves both panels frame by frame. Whether the slide completes, is overtaken
 * by another switch, loses a panel or is disabled, its end must clear slide_ and turn input on
 * again.
 */
#include "ui/UIPanelAnimationHelperExtended.h"

#include "frame/ExtensionClass.h"
#include "frame/RoutineUtils.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "ui/OrderedPanel.h"
#include "ui/UISystem.h"

namespace lanesmith {

void UIPanelAnimationHelperExtended::DoAnimation(Panel* from, Panel* to) {
    auto* orderedFrom = dynamic_cast<OrderedPanel*>(from);
    auto* orderedTo = dynamic_cast<OrderedPanel*>(to);
    // A slide still under way lands first; slide_ is overwritten below, and the panel it was
    // leaving would otherwise stay shown.
    if (IsSliding()) {
        StopRoutine(routine_);
        FinishSlide();
    }
    if (!orderedFrom || !orderedTo || !isActiveAndEnabled()) {
        UIPanelAnimationHelper::DoAnimation(from, to);
        return;
    }
    SetActiveSelf(&from->gameObject(), true);
    SetActiveSelf(&to->gameObject(), true);
    UISystem::EnableUIInteractive(false);

    const float w = screenWidthSize;
    // With width 1000, going from order 1 to 2 moves the old panel from 0 to -1000 and the new one
    // from 1000 to 0. Equal numbers slide the same way as a move to a lower one.
    const bool movingRight = orderedFrom->OrderNumb() < orderedTo->OrderNumb();
    slide_.from = orderedFrom;
    slide_.to = orderedTo;
    slide_.fromStart = {0, 0, 0};
    slide_.fromEnd = {movingRight ? -w : w, 0, 0};
    slide_.toStart = {movingRight ? w : -w, 0, 0};
    slide_.toEnd = {0, 0, 0};
    from->transform().SetLocalPosition(slide_.fromStart);
    to->transform().SetLocalPosition(slide_.toStart);
    routine_ = StartRoutine(SlideRoutine());
}

engine::Routine UIPanelAnimationHelperExtended::SlideRoutine() {
    float progress = 0;
    // An animTime of 0.25 gives a rate of 4, so a 0.05 s frame adds 0.2 to progress. Zero or less
    // makes the first step finish the slide.
    const float rate = animTime > 0 ? 1.0f / animTime : 0.0f;
    co_await RoutineUtils::Yielder::waitForEndOfFrame;
    for (;;) {
        // Unscaled time keeps the slide moving while game time is slowed or paused.
        progress = rate > 0 ? progress + rate * engine::Time::unscaledDeltaTime() : 1.0f;
        // The last step can overshoot, say to 1.1; the clamp stops the panels exactly at their
        // ends.
        const float t = engine::Clamp01(progress);
        slide_.from->transform().SetLocalPosition(
            engine::Vector3::Lerp(slide_.fromStart, slide_.fromEnd, t));
        slide_.to->transform().SetLocalPosition(
            engine::Vector3::Lerp(slide_.toStart, slide_.toEnd, t));
        if (progress >= 1) break;
        co_await RoutineUtils::Yielder::waitForEndOfFrame;
    }
    // Cleared before landing, since this routine is about to end and must not be stopped through
    // an old handle.
    routine_ = {};
    FinishSlide();
}

void UIPanelAnimationHelperExtended::FinishSlide() {
    // Works on a copy with slide_ already emptied, so a repeated call returns at the check below.
    Slide slide = slide_;
    slide_ = {};
    if (!slide.from) return;
    slide.from->transform().SetLocalPosition(slide.fromEnd);
    slide.to->transform().SetLocalPosition(slide.toEnd);
    SetActiveSelf(&slide.from->gameObject(), false);
    UISystem::EnableUIInteractive(true);
}

void UIPanelAnimationHelperExtended::ForgetPanel(Panel* panel) {
    if (!IsSliding() || (panel != slide_.from && panel != slide_.to)) return;
    StopRoutine(routine_);
    routine_ = {};
    // The survivor lands where the slide was taking it.
    if (panel == slide_.from) {
        slide_.to->transform().SetLocalPosition(slide_.toEnd);
    } else {
        slide_.from->transform().SetLocalPosition(slide_.fromEnd);
        // The destination is gone, yet the panel being left is still hidden as planned.
        SetActiveSelf(&slide_.from->gameObject(), false);
    }
    slide_ = {};
    UISystem::EnableUIInteractive(true);
}

void UIPanelAnimationHelperExtended::OnDisable() {
    // Deactivation ends the routine; the slide must still land, or input stays off.
    if (IsSliding()) FinishSlide();
}

}  // namespace lanesmith
