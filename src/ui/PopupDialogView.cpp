/*
 * Implements the setters and the button sequence shared by both dialog views, each setter
 * returning the concrete view by a static_cast that holds because View derives from this template.
 */
#include "ui/PopupDialogView.h"

#include "platform/gui/Text.h"
#include "ui/PopupDialog.h"
#include "ui/PopupDialog_Confirmation.h"
#include "ui/PopupDialog_Options.h"

namespace lanesmith {

template <class View>
View* PopupDialogView<View>::SetTitle(std::string title) {
    SetLabel(text_title, std::move(title));
    return static_cast<View*>(this);
}

template <class View>
View* PopupDialogView<View>::SetContent(std::string content) {
    SetLabel(text_content, std::move(content));
    return static_cast<View*>(this);
}

template <class View>
View* PopupDialogView<View>::SetConfirmText(std::string confirmText) {
    SetLabel(text_confirmButton, std::move(confirmText));
    return static_cast<View*>(this);
}

template <class View>
void PopupDialogView<View>::SetLabel(engine::Text* label, std::string text) {
    if (label) label->SetText(std::move(text));
}

template <class View>
void PopupDialogView<View>::CloseThenRun(const Action& stored) {
    // Closing comes before the action; the other way round would hide a dialog that the action has
    // just shown again.
    if (root) root->ForceClose();
    // Calling an empty std::function throws, so a button without an action only closes.
    if (!stored) return;
    Action action = stored;
    action();
}

// The member bodies are visible only here, so a further view class needs its own line.
template class PopupDialogView<PopupDialog_Confirmation>;
template class PopupDialogView<PopupDialog_Options>;

}  // namespace lanesmith
