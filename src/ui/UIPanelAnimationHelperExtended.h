#pragma once
// The sliding switch between two panels of the navigation bar: the panel left slides out
// and the one opened slides in from the side given by their order numbers (to a higher
// number: the old one leaves to the left). Input is off while a slide runs. A switch that
// involves a plain Panel is the instant one of the base.
//
// The slide runs on unscaled time, so a slowed or paused game cannot hold the menus (and
// their input) still. A switch that starts while a slide runs ends that slide at once.
#include "platform/engine/Math.h"
#include "platform/engine/Routine.h"
#include "ui/UIPanelAnimationHelper.h"

namespace lanesmith {

class OrderedPanel;

class UIPanelAnimationHelperExtended : public UIPanelAnimationHelper {
public:
    float animTime = 0.3f;           // authored, seconds
    float screenWidthSize = 720.0f;  // authored, layout units

    void DoAnimation(Panel* from, Panel* to) override;
    void ForgetPanel(Panel* panel) override;
    bool IsSliding() const { return slide_.from != nullptr; }

protected:
    void OnDisable() override;

private:
    struct Slide {
        OrderedPanel* from = nullptr;
        OrderedPanel* to = nullptr;
        engine::Vector3 fromStart, fromEnd, toStart, toEnd;
    };
    engine::Routine SlideRoutine();
    // Places both panels at their ends, hides the one left and turns input back on.
    void FinishSlide();

    Slide slide_;
    engine::RoutineHandle routine_;
};

}  // namespace lanesmith
