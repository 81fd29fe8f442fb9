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
    for (Entry& entry : listeners_)
        if (entry.id == id) entry.id = 0;
    CompactListeners();
}

void Button::RemoveAllClickListeners() {
    for (Entry& entry : listeners_) entry.id = 0;
    CompactListeners();
}

void Button::CompactListeners() {
    if (clicking_ == 0) std::erase_if(listeners_, [](const Entry& e) { return e.id == 0; });
}

// A listener may add or remove listeners: the walk goes by index over the listeners that
// were there when the click began, skipping removed ones, and compacts afterwards.
// (Destroying this button only schedules it, so `this` outlives the walk.) No copy of the
// list is made, so a click allocates nothing.
void Button::Click() {
    ++clicking_;
    const std::size_t count = listeners_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (listeners_[i].id == 0) continue;
        Listener listener = listeners_[i].listener;  // the entry may move while it runs
        listener();
    }
    --clicking_;
    CompactListeners();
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
