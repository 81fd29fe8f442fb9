#pragma once
// The two-button view of PopupDialog. Setters return the view, so calls chain.
#include "ui/PopupDialogView.h"

namespace lanesmith {

namespace engine {
class Image;
class Sprite;
}  // namespace engine

class PopupDialog_Options : public PopupDialogView<PopupDialog_Options> {
public:
    engine::Text* text_cancelButton = nullptr;
    Action callback_confirm;
    Action callback_cancel;

    // The buttons' plates (authored, may be null): the usual confirm and cancel, and the
    // look of a destructive choice, a red confirm beside a plain cancel.
    engine::Image* image_confirm = nullptr;
    engine::Image* image_cancel = nullptr;
    const engine::Sprite* sprite_confirm = nullptr;
    const engine::Sprite* sprite_cancel = nullptr;
    const engine::Sprite* sprite_destructiveConfirm = nullptr;
    const engine::Sprite* sprite_plainCancel = nullptr;

    PopupDialog_Options* SetCancelText(std::string cancelText);
    // Confirming loses something: the confirm button looks it. Each showing of the view
    // starts with the usual look.
    PopupDialog_Options* SetDestructive(bool destructive);
    bool IsDestructive() const { return destructive_; }
    PopupDialog_Options* SetConfirmCallback(Action action);
    PopupDialog_Options* SetCancelCallback(Action action);

    // The buttons: close the root popup (ForceClose), then run the stored action.
    void OnClick_Confirm();
    void OnClick_Cancel();

private:
    bool destructive_ = false;
};

}  // namespace lanesmith
