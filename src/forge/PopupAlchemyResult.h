#pragma once
// The outcome of a forge attempt: a success view or a fail view, one visible at a time,
// filled by the forge at the press and shown at the attempt's completion. Its contents
// stay as the last attempt left them. The first close after the shop's tutorial was never
// seen shows that tutorial.
//
// For a short moment after it opens, its close controls and the back key are ignored: the
// window appears under the finger that is still tapping (its Ok sits where the forge button
// was), and a quick second tap must neither close an unseen result nor, through the button
// beneath, pay for the next attempt.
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
    float inputDelay = 0;  // seconds after opening in which closing is ignored
    // Shows a tutorial page unless the record lists it (wired by the scene to the tutorial
    // popup, which lives on another floor).
    std::function<void(std::string_view)> checkShowTutorial;

    PopupAlchemyResult_Fail* Fail() const { return fail; }
    PopupAlchemyResult_Success* Success() const { return success; }

    PopupAlchemyResult_Success* ShowSuccess();
    PopupAlchemyResult_Fail* ShowFail();
    // The close controls: closes the popup unless it has only just opened.
    void CloseByPlayer();
    bool TakesInput() const;
    void OnPhysicBackButtonDown() override;
    // Asks for the "intro_shop" tutorial, then closes as every popup does.
    void ForceClose() override;

protected:
    void OnPostInit() override;
    void OnPostShow() override;

private:
    double openedAt_ = 0;
};

}  // namespace lanesmith
