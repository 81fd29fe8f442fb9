#pragma once
// A GUI button: a click is a pointer that goes down and comes up again over the button
// (or, with actsOnPress, the pointer going down),
// delivered only while the button is interactable (its own flag and every CanvasGroup above
// it) and input is on (EventSystem). Only the topmost GUI element under the pointer takes
// it: a button behind an image, or behind a panel's backdrop, hears nothing.
//
// Looks: while pressed its target image is tinted by pressedColor, while not interactable
// by disabledColor; the image's own colour is never written.
//
//     auto* button = object->AddComponent<Button>();   // beside an Image on a RectTransform
//     button->AddClickListener([this] { OnPlay(); });
#include <functional>
#include <vector>
#include "platform/engine/ComponentRole.h"

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace lanesmith::engine {

class Image;

class Button : public Component {
public:
    Button() { AddRoles(ComponentRole::kButton); }
    using Listener = std::function<void()>;

    Color normalColor = Color::White();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    // Acts the moment a pointer goes down on it rather than when it comes up again, for
    // controls played at speed (the lanes): a finger that slides off afterwards has still
    // tapped it, and its release does nothing more.
    bool actsOnPress = false;

    bool interactable() const { return interactable_; }
    void SetInteractable(bool interactable);

    // The image that shows the button's state; by default the Image on the same object.
    Image* targetGraphic() const;
    void SetTargetGraphic(Image* image) { target_ = image; }

    // Listeners run in the order they were added; returns an id for RemoveClickListener.
    int AddClickListener(Listener listener);
    void RemoveClickListener(int id);
    void RemoveAllClickListeners();
    // Runs the click listeners now, interactable or not (the pointer path checks first).
    void Click();

    // Held down by the pointer right now.
    bool pressed() const { return pressed_; }
    void SetPressed(bool pressed) { pressed_ = pressed; }
    // The tint of the target image for the given interactability of the groups above.
    Color CurrentTint(bool groupsInteractable) const;

protected:
    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    struct Entry {
        int id;
        Listener listener;
    };
    void CompactListeners();

    std::vector<Entry> listeners_;  // id 0: removed while a click was running
    int nextId_ = 1;
    int clicking_ = 0;
    Image* target_ = nullptr;
    bool interactable_ = true;
    bool pressed_ = false;
};

}  // namespace lanesmith::engine
