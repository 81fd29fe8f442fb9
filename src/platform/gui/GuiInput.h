#pragma once
// Delivers the pointer to the GUI in step 1 of each frame: every pointer-down and
// pointer-up of the frame, in order, goes to the topmost raycast target under it and from
// there to the nearest Button or PointerListener on it or above it. A button is pressed by
// a pointer-down and clicked by the same pointer's next pointer-up over the same button
// while it is still interactable (a button that acts on press is clicked by the
// pointer-down itself). Every pointer (the mouse, each finger) presses on its own, so two
// thumbs that land in one frame tap two buttons, in the order they landed. A turn of the mouse
// wheel goes to the nearest wheel listener at or above the topmost target under the pointer.
// Nothing reaches the GUI while the EventSystem is disabled.
//
// Buttons, touch listeners and event systems install the dispatcher on the current
// engine when they are created, so nothing else has to remember to.
namespace lanesmith::engine {

class Button;
class Engine;

class GuiInput {
public:
    static void Install(Engine& engine);
    // The engine's pointer dispatcher; exposed for tests that drive it by hand.
    static void Dispatch();
    // Called by a button that is disabled or destroyed while pressed.
    static void Forget(const Button* button);
};

}  // namespace lanesmith::engine
