#pragma once
// What both views of PopupDialog share: the popup they belong to, the title, the content
// and the confirm button's label. `View` is the view's own class, so that the setters
// return it and calls chain through the view's own setters too. The members are compiled
// once, for the two views, in PopupDialogView.cpp.
#include <functional>
#include <string>

#include "platform/engine/Component.h"

namespace lanesmith {

namespace engine {
class Text;
}
class PopupDialog;

template <class View>
class PopupDialogView : public engine::Component {
public:
    using Action = std::function<void()>;

    PopupDialog* root = nullptr;
    engine::Text* text_title = nullptr;    // rich text
    engine::Text* text_content = nullptr;  // rich text
    engine::Text* text_confirmButton = nullptr;

    View* SetTitle(std::string title);
    View* SetContent(std::string content);
    View* SetConfirmText(std::string confirmText);

protected:
    // Sets the label's text; a view built without that label ignores it.
    static void SetLabel(engine::Text* label, std::string text);
    // A button's work: closes the root popup (ForceClose), then runs a copy of `stored`,
    // since the action may store a new action in the same slot while it runs.
    void CloseThenRun(const Action& stored);
};

}  // namespace lanesmith
