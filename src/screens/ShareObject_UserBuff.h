#pragma once
// The gold-rate bonus badge of the header. It slides between two local positions (in, on
// its frame; out, off it) and its flash overlay pulses while a bonus is in force. Both run
// every frame on unscaled time, so they keep going whatever the game's time scale.
//
// It starts out of sight and not pulsing: the first call to any operation (or its Start)
// puts it there, so the scene may author its fields after creating it.
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace lanesmith {

namespace engine {
class Image;
class Text;
}  // namespace engine

class ShareObject_UserBuff : public engine::Component {
public:
    engine::Text* text_content = nullptr;  // rich text
    engine::Vector3 target_In{};           // authored
    engine::Vector3 target_Out{};          // authored
    float lowestAlpha = 0.3f;              // authored
    engine::Image* image_flash = nullptr;  // authored
    float animMoveSpeed = 2;               // authored, slide progress per second
    float animFlashSpeed = 1;              // authored, pulse half-cycles per second
    engine::Vector3 fromPosition{}, targetPosition{};
    float fromAlpha = 0, targetAlpha = 1;
    bool isShowed = false;
    bool isFlashing = false;
    float cur_Move = 1;
    float cur_flash = 0;

    // "<#F7C315FF>150%\n</color>[ <#3AA5FFFF>1</color> ]" for (150, 1); starts the pulse.
    void SetContent(int multiply, int times);
    // "100%"; stops the pulse and leaves the badge where it is.
    void SetDefault();
    void Show() { SetShow(true); }
    void Hide() { SetShow(false); }
    void Toggle() { SetShow(!isShowed); }
    void ToggleFlash() { SetFlash(!isFlashing); }

    // Slides in or out from the far end; nothing when already in that state.
    void SetShow(bool showed);
    void SetFlash(bool flash);

protected:
    void Start() override { EnsureCreated(); }
    void Update(float dt) override;

private:
    void EnsureCreated();
    bool created_ = false;
};

}  // namespace lanesmith
