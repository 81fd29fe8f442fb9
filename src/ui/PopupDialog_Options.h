#pragma once
// The two-button view of PopupDialog. Setters return the view, so calls chain.
#include <functional>
#include <string>

#include "platform/engine/Component.h"

namespace lanesmith {

namespace engine {
class Text;
}
class PopupDialog;

class PopupDialog_Options : public engine::Component {
public:
    using Action = std::function<void()>;

    PopupDialog* root = nullptr;
    engine::Text* text_title = nullptr;    // rich text
    engine::Text* text_content = nullptr;  // rich text
    engine::Text* text_confirmButton = nullptr;
    engine::Text* text_cancelButton = nullptr;
    Action callback_confirm;
    Action callback_cancel;

    PopupDialog_Options* SetTitle(std::string title);
    PopupDialog_Options* SetContent(std::string content);
    PopupDialog_Options* SetConfirmText(std::string confirmText);
    PopupDialog_Options* SetCancelText(std::string cancelText);
    PopupDialog_Options* SetConfirmCallback(Action action);
    PopupDialog_Options* SetCancelCallback(Action action);

    // The buttons: close the root popup (ForceClose), then run the stored action.
    void OnClick_Confirm();
    void OnClick_Cancel();
};

}  // namespace lanesmith
