#pragma once
// This frame's keys and pointer. Keys are physical positions (A and D sit under the left
// hand on every layout). Pointer coordinates are layout units of the 720 x 1280 portrait
// reference space, x to the right and y downwards from the top-left corner.
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/engine/Math.h"

namespace lanesmith::engine {

enum class Key : std::uint8_t { Unknown, A, D, Escape, Space, Enter, Left, Right, F11, Count };

// Names as scripts write them ("A", "Escape" ...); none for an unknown name.
std::optional<Key> KeyFromName(std::string_view name);
std::string_view KeyName(Key key);

enum class InputEventType : std::uint8_t {
    KeyDown,
    KeyUp,
    PointerDown,
    PointerUp,
    PointerMove,
    Back,
    Pause,
    Resume,
    Quit,
    Wheel  // a turn of the mouse wheel over `position`, `wheel` notches
};

struct InputEvent {
    InputEventType type = InputEventType::PointerMove;
    Key key = Key::Unknown;
    Vector2 position{};
    // Wheel notches: positive turns away from the player (the list moves back to its top).
    float wheel = 0;
};

class Input {
public:
    static bool GetKey(Key key);
    static bool GetKeyDown(Key key);
    static bool GetKeyUp(Key key);
    // Button 0 is the primary pointer (the mouse's left button, or a finger).
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vector2 mousePosition();
    // The wheel notches turned this frame (positive away from the player).
    static float mouseScrollDelta();
    // The platform's back action this frame (Escape, or the window's own back control).
    static bool GetBackPressed();

    // Queues an event for the next frame, as if the platform had reported it.
    static void Inject(const InputEvent& event);
};

}  // namespace lanesmith::engine
