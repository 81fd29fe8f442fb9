#pragma once
// The outcome of a forge attempt: a success view or a fail view, one visible at a time,
// filled by the forge at the press and shown at the attempt's completion. Its contents
// stay as the last attempt left them. The first close after the shop's tutorial was never
// seen shows that tutorial.
#include <functional>
#include <string_view>

#include "ui/Popup.h"

namespace lanesmith {

namespace engine {
class Button;
}

class PopupAlchemyResult_Fail;
class PopupAlchemyResult_Success;

class PopupAlchemyResult : public Popup {
public:
    // Authored.
    PopupAlchemyResult_Fail* fail = nullptr;
    PopupAlchemyResult_Success* success = nullptr;
    engine::Button* btn_close = nullptr;
    // Shows a tutorial page unless the record lists it (wired by the scene to the tutorial
    // popup, which lives on another floor).
    std::function<void(std::string_view)> checkShowTutorial;

    PopupAlchemyResult_Fail* Fail() const { return fail; }
    PopupAlchemyResult_Success* Success() const { return success; }

    PopupAlchemyResult_Success* ShowSuccess();
    PopupAlchemyResult_Fail* ShowFail();
    // Asks for the "intro_shop" tutorial, then closes as every popup does.
    void ForceClose() override;
};

}  // namespace lanesmith
