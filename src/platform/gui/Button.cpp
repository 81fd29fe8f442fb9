#include "platform/gui/Button.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/gui/GuiInput.h"
#include "platform/gui/Image.h"

namespace lanesmith::engine {

void Button::Awake() {
    GuiInput::Install(Engine::Current());
}

void Button::SetInteractable(bool interactable) {
    interactable_ = interactable;
    if (!interactable) {
        pressed_ = false;
        GuiInput::Forget(this);
    }
}

Image* Button::targetGraphic() const {
    return target_ ? target_ : gameObject().GetComponent<Image>();
}

int Button::AddClickListener(Listener listener) {
    listeners_.push_back({nextId_, std::move(listener)});
    return nextId_++;
}

void Button::RemoveClickListener(int id) {
    std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
}

void Button::Click() {
    // A copy, because a listener may add or remove listeners (or destroy this button).
    const std::vector<Entry> snapshot = listeners_;
    for (const Entry& entry : snapshot) entry.listener();
}

Color Button::CurrentTint(bool groupsInteractable) const {
    if (!interactable_ || !groupsInteractable) return disabledColor;
    return pressed_ ? pressedColor : normalColor;
}

void Button::OnDisable() {
    pressed_ = false;
    GuiInput::Forget(this);
}

void Button::OnDestroy() {
    GuiInput::Forget(this);
}

}  // namespace lanesmith::engine
