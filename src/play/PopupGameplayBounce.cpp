// The HUD's small animation components.
#include <cmath>

#include "platform/engine/Transform.h"
#include "play/PanelGameplay_SingleBounceElement.h"
#include "play/PlayMath.h"
#include "play/PopupGameplay_ButtonArrow.h"
#include "play/PopupGameplay_DoubleBounceElement.h"

namespace lanesmith {

using engine::Vector3;

void PanelGameplay_SingleBounceElement::Awake() {
    tf = &transform();
    SetEnabled(false);
}

void PanelGameplay_SingleBounceElement::Bounce() {
    // A call during a pulse starts it again from the full size.
    tf->SetLocalScale(bounceVector);
    SetEnabled(true);
}

void PanelGameplay_SingleBounceElement::Update(float dt) {
    // The step is measured along the vector: (1.25, 1.25, 1) lies about 0.35 from scale 1, so a
    // rate of 1 takes about 0.35 s.
    const Vector3 scale = PlayMath::MoveTowards(tf->localScale(), Vector3::One(), bounceTime * dt);
    // Testing x is enough because the axes move in a straight line and arrive together; a
    // `bounceVector` with x = 1 would end at the first update.
    if (std::fabs(scale.x - 1) < minDist) {
        tf->SetLocalScale(Vector3::One());
        SetEnabled(false);
        return;
    }
    tf->SetLocalScale(scale);
}

void PopupGameplay_DoubleBounceElement::Awake() {
    // A transform assigned beforehand is kept.
    if (!tf) tf = &transform();
    SetEnabled(false);
}

void PopupGameplay_DoubleBounceElement::Bounce() {
    tf->SetLocalScale(Vector3::One());
    SetEnabled(true);
    // Side and timer are both reset, so a call in the shrinking half begins again with growth.
    bounceSide = BounceSide::INCREASE;
    timer = 0;
}

void PopupGameplay_DoubleBounceElement::Update(float dt) {
    const float half = bounceTime * 0.5f;
    timer += dt;
    if (bounceSide == BounceSide::INCREASE) {
        tf->SetLocalScale(Vector3::Lerp(Vector3::One(), bounceVector, timer / half));
        if (timer > half) {
            tf->SetLocalScale(bounceVector);
            // The second half starts from zero, dropping any time beyond the first.
            timer = 0;
            bounceSide = BounceSide::DECREASE;
        }
        return;
    }
    tf->SetLocalScale(Vector3::Lerp(bounceVector, Vector3::One(), timer / half));
    if (timer > half) {
        tf->SetLocalScale(Vector3::One());
        SetEnabled(false);
    }
}

void PopupGameplay_ButtonArrow::OnClick() {
    transform().SetLocalScale(target);
    // This component stays enabled; the flag alone tells Update that there is a scale to bring
    // back.
    isDirty = true;
}

void PopupGameplay_ButtonArrow::Update(float dt) {
    if (!isDirty) return;
    const Vector3 scale = PlayMath::MoveTowards(transform().localScale(), Vector3::One(), spd * dt);
    if (std::fabs(scale.x - 1) < 0.005f) {
        transform().SetLocalScale(Vector3::One());
        isDirty = false;
        return;
    }
    transform().SetLocalScale(scale);
}

}  // namespace lanesmith
