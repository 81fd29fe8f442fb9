#pragma once
// Performs the panel switches of UISystem::OpenPanel<T>: it is responsible for showing the
// panel opened and hiding the one left. This base swaps them at once.
#include "platform/engine/Component.h"

namespace lanesmith {

class Panel;

class UIPanelAnimationHelper : public engine::Component {
public:
    // `from` may be null (no panel was current).
    virtual void DoAnimation(Panel* from, Panel* to);
    // A panel is going away (destroyed): an animation that moves it must forget it.
    virtual void ForgetPanel(Panel* /*panel*/) {}
};

}  // namespace lanesmith
