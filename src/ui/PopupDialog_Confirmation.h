#pragma once
// The one-button view of PopupDialog. Setters return the view, so calls chain.
#include <functional>
#include <string>

#include "platform/engine/Component.h"

namespace lanesmith {

namespace engine {
class Text;
}
class PopupDialog;

class PopupDialog_Confirmation : public engine::Component {
public:
    using Action = std::function<void()>;

    PopupDialog* root = nullptr;
    engine::Text* text_title = nullptr;    // rich text
    engine::Text* text_content = nullptr;  // rich text
    engine::Text* text_confirmButton = nullptr;
    Action callback;

    PopupDialog_Confirmation* SetTitle(std::string title);
    PopupDialog_Confirmation* SetContent(std::string content);
    PopupDialog_Confirmation* SetConfirmText(std::string confirmText);
    PopupDialog_Confirmation* SetCallback(Action action);

    // The button: closes the root popup (ForceClose), then runs the stored action.
    void OnClick_Confirm();
};

}  // namespace lanesmith
