#pragma once
// The press animation of a lane's arrow: a press shrinks it to `target` and it springs
// back to scale 1 at `spd` scale units per second.
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace lanesmith {

class PopupGameplay_ButtonArrow : public engine::Component {
public:
    float spd = 1.5f;
    engine::Vector3 target{0.82f, 0.82f, 1};

    void OnClick();
    bool IsDirty() const { return isDirty; }

protected:
    void Update(float dt) override;

private:
    bool isDirty = false;
};

}  // namespace lanesmith
