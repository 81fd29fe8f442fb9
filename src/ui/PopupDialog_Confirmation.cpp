#include "ui/PopupDialog_Confirmation.h"

#include "platform/gui/Text.h"
#include "ui/PopupDialog.h"

namespace lanesmith {
namespace {

void SetLabel(engine::Text* label, std::string text) {
    if (label) label->SetText(std::move(text));
}

// Runs a copy: the action may store a new action in the same slot while it runs.
void RunAction(const std::function<void()>& stored) {
    if (!stored) return;
    std::function<void()> action = stored;
    action();
}

}  // namespace

PopupDialog_Confirmation* PopupDialog_Confirmation::SetTitle(std::string title) {
    SetLabel(text_title, std::move(title));
    return this;
}
PopupDialog_Confirmation* PopupDialog_Confirmation::SetContent(std::string content) {
    SetLabel(text_content, std::move(content));
    return this;
}
PopupDialog_Confirmation* PopupDialog_Confirmation::SetConfirmText(std::string confirmText) {
    SetLabel(text_confirmButton, std::move(confirmText));
    return this;
}
PopupDialog_Confirmation* PopupDialog_Confirmation::SetCallback(Action action) {
    callback = std::move(action);
    return this;
}

void PopupDialog_Confirmation::OnClick_Confirm() {
    if (root) root->ForceClose();
    RunAction(callback);
}

}  // namespace lanesmith
