/*
 * Animates the header's bonus badge: a slide between two positions and a pulsing glow, independent
 * of each other. The setters only record a start, an end and a progress of 0; Update then advances
 * the progress each frame. Each setter goes through EnsureCreated first, so the starting state is
 * in place whichever call comes first.
 */
#include "screens/ShareObject_UserBuff.h"

#include <algorithm>
#include <cassert>
#include <string>
#include <utility>

#include "frame/ExtensionClass.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/gui/Image.h"
#include "platform/gui/Text.h"

namespace lanesmith {

void ShareObject_UserBuff::EnsureCreated() {
    if (created_) return;
    // The text and the glow are used without asking: checked once, here.
    assert(text_content && image_flash &&
           "ShareObject_UserBuff: the scene must wire the badge's text and its glow");
    created_ = true;
    isShowed = false;
    isFlashing = false;
    // Progress 1 means no slide is under way, so Update leaves the position alone until SetShow
    // resets it.
    cur_Move = 1;
    transform().SetLocalPosition(target_Out);
    SetActiveSelf(&image_flash->gameObject(), false);
}

void ShareObject_UserBuff::SetContent(int multiply, int times) {
    EnsureCreated();
    text_content->SetText("<#F7C315FF>" + std::to_string(multiply) + "%\n</color>[ <#3AA5FFFF>" +
                          std::to_string(times) + "</color> ]");
    SetFlash(true);
}

void ShareObject_UserBuff::SetDefault() {
    EnsureCreated();
    text_content->SetText(std::to_string(100) + "%");
    SetFlash(false);
}

void ShareObject_UserBuff::SetShow(bool showed) {
    EnsureCreated();
    if (showed == isShowed) return;
    // The slide restarts from its far end, so turning round halfway jumps there first. At the
    // default speed of 2 a full slide takes half a second.
    cur_Move = 0;
    isShowed = showed;
    fromPosition = showed ? target_Out : target_In;
    targetPosition = showed ? target_In : target_Out;
}

void ShareObject_UserBuff::SetFlash(bool flash) {
    EnsureCreated();
    isFlashing = flash;
    // Calling this with true during a pulse starts it over from the lowest alpha.
    cur_flash = 0;
    if (flash) {
        SetActiveSelf(&image_flash->gameObject(), true);
        fromAlpha = lowestAlpha;
        targetAlpha = 1;
        image_flash->SetColor(engine::Color::White().WithAlpha(fromAlpha));
    } else {
        SetActiveSelf(&image_flash->gameObject(), false);
    }
}

void ShareObject_UserBuff::Update(float /*dt*/) {
    const float dt = engine::Time::unscaledDeltaTime();
    if (isFlashing) {
        cur_flash += animFlashSpeed * dt;
        // With the default 0.3 to 1, a progress of 0.5 gives alpha 0.65. The clamp holds the end
        // value on the frame that overshoots.
        image_flash->SetColor(engine::Color::White().WithAlpha(
            engine::Lerp(fromAlpha, targetAlpha, engine::Clamp01(cur_flash))));
        if (cur_flash > 1) {
            cur_flash = 0;
            // Swapping the ends makes the next half-cycle run back the other way, so the glow
            // rises and falls without a jump.
            std::swap(fromAlpha, targetAlpha);
        }
    }
    if (cur_Move < 1) {
        // Capped at 1 so that the last step lands exactly on the target and the slide then stops.
        cur_Move = std::min(1.0f, cur_Move + animMoveSpeed * dt);
        transform().SetLocalPosition(engine::Vector3::Lerp(fromPosition, targetPosition, cur_Move));
    }
}

}  // namespace lanesmith
