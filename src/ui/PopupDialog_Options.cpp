#include "ui/PopupDialog_Options.h"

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

PopupDialog_Options* PopupDialog_Options::SetTitle(std::string title) {
    SetLabel(text_title, std::move(title));
    return this;
}
PopupDialog_Options* PopupDialog_Options::SetContent(std::string content) {
    SetLabel(text_content, std::move(content));
    return this;
}
PopupDialog_Options* PopupDialog_Options::SetConfirmText(std::string confirmText) {
    SetLabel(text_confirmButton, std::move(confirmText));
    return this;
}
PopupDialog_Options* PopupDialog_Options::SetCancelText(std::string cancelText) {
    SetLabel(text_cancelButton, std::move(cancelText));
    return this;
}
PopupDialog_Options* PopupDialog_Options::SetConfirmCallback(Action action) {
    callback_confirm = std::move(action);
    return this;
}
PopupDialog_Options* PopupDialog_Options::SetCancelCallback(Action action) {
    callback_cancel = std::move(action);
    return this;
}

void PopupDialog_Options::OnClick_Confirm() {
    if (root) root->ForceClose();
    RunAction(callback_confirm);
}

void PopupDialog_Options::OnClick_Cancel() {
    if (root) root->ForceClose();
    RunAction(callback_cancel);
}

}  // namespace lanesmith
