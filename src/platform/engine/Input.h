#pragma once
// This frame's keys, pointer and typed text. Keys are physical positions (A and D sit
// under the left hand on every layout). Pointer coordinates are layout units of the
// 720 x 1280 portrait reference space, x to the right and y downwards from the top-left
// corner.
//
// Typed text arrives as Text events (UTF-8, whatever the keyboard layout and input method
// made of the keys), separate from the key events; the backend reports it only while a
// text field has asked for it (Backend::SetTextInputActive). Key::Paste is the platform's
// paste gesture (Ctrl+V, Shift+Insert), not a physical key.
//
// Pointers: the mouse is pointer 0 and every finger on a touch screen one of pointers 1 to
// kMaxFingers, kept for as long as it touches. Each pointer event names its pointer, so two
// thumbs on the screen are two pointers that go down, move and come up on their own.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"

namespace lanesmith::engine {

enum class Key : std::uint8_t {
    Unknown,
    A,
    D,
    Escape,
    Space,
    Enter,
    Left,
    Right,
    F11,
    Backspace,
    Delete,
    Tab,
    Home,
    End,
    Shift,
    Paste,
    Count
};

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
    Wheel,  // a turn of the mouse wheel over `position`, `wheel` notches
    Text
};

inline constexpr int kMouse = 0;
inline constexpr int kMaxFingers = 10;
inline constexpr int kPointerCount = kMaxFingers + 1;

struct InputEvent {
    static constexpr std::size_t kTextBytes = 32;

    InputEventType type = InputEventType::PointerMove;
    Key key = Key::Unknown;
    Vector2 position{};
    // Wheel notches: positive turns away from the player (the list moves back to its top).
    float wheel = 0;
    // Text events: UTF-8, zero-terminated, never a split character. A fixed buffer, so
    // that events stay trivially copyable and a frame's input allocates nothing.
    std::array<char, kTextBytes> text{};
    // Pointer events: which pointer (kMouse, or a finger from 1 to kMaxFingers).
    std::uint8_t pointer = kMouse;

    // A finger's pointer event (PointerDown, PointerMove or PointerUp).
    static InputEvent Finger(InputEventType type, int finger, Vector2 position) {
        InputEvent event{type, Key::Unknown, position};
        event.pointer = static_cast<std::uint8_t>(finger);
        return event;
    }
    bool isPointer() const {
        return type == InputEventType::PointerDown || type == InputEventType::PointerUp ||
               type == InputEventType::PointerMove;
    }

    std::string_view typed() const {
        std::size_t n = 0;
        while (n < kTextBytes && text[n] != 0) ++n;
        return {text.data(), n};
    }
};

class Input {
public:
    static bool GetKey(Key key);
    static bool GetKeyDown(Key key);
    static bool GetKeyUp(Key key);
    // Button 0 is the primary pointer: the mouse's left button or any finger. Held while any
    // is down; down and up in a frame where one went down or came up.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    // Where the latest pointer event of any pointer was.
    static Vector2 mousePosition();
    // One pointer (kMouse or a finger): whether it is down, and where it was last.
    static bool PointerHeld(int pointer);
    static Vector2 PointerPosition(int pointer);
    // The wheel notches turned this frame (positive away from the player).
    static float mouseScrollDelta();
    // The platform's back action this frame (Escape, or the window's own back control).
    static bool GetBackPressed();

    // Queues an event for the next frame, as if the platform had reported it.
    static void Inject(const InputEvent& event);
    // Queues typed text for the next frame, as Text events of whole characters.
    static void InjectText(std::string_view utf8);
    // Appends Text events carrying `utf8` to `events`, split between whole characters.
    static void AppendTextEvents(std::string_view utf8, std::vector<InputEvent>& events);
};

}  // namespace lanesmith::engine
