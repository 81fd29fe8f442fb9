/*
 * Maps keys to names and back by scanning one table, and cuts typed text into fixed-size events. A
 * key absent from the table cannot be found by name, and KeyName answers "Unknown" for it.
 */
#include "platform/engine/Input.h"

#include <algorithm>
#include <array>
#include <utility>

namespace lanesmith::engine {

static constexpr std::array<std::pair<Key, std::string_view>, 16> kKeyNames{{
    {Key::A, "A"},
    {Key::D, "D"},
    {Key::Escape, "Escape"},
    {Key::Space, "Space"},
    {Key::Enter, "Enter"},
    {Key::Left, "Left"},
    {Key::Right, "Right"},
    {Key::F11, "F11"},
    {Key::Backspace, "Backspace"},
    {Key::Delete, "Delete"},
    {Key::Tab, "Tab"},
    {Key::Home, "Home"},
    {Key::End, "End"},
    {Key::Shift, "Shift"},
    {Key::Paste, "Paste"},
    {Key::Unknown, "Unknown"},
}};

std::optional<Key> KeyFromName(std::string_view name) {
    for (auto& [key, keyName] : kKeyNames)
        if (keyName == name && key != Key::Unknown) return key;
    return std::nullopt;
}

void Input::AppendTextEvents(std::string_view utf8, std::vector<InputEvent>& events) {
    std::size_t at = 0;
    while (at < utf8.size()) {
        // As many whole characters as fit, leaving room for the terminating zero.
        std::size_t end = std::min(utf8.size(), at + InputEvent::kTextBytes - 1);
        // Bytes of the form 10xxxxxx continue a character, so the cut backs up to its start: with
        // a three-byte character at byte 30 of 40, the first event takes 30 bytes, not 31.
        if (end < utf8.size())
            while (end > at && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) --end;
        if (end == at) end = at + 1;  // a broken sequence: pass its bytes on one by one
        InputEvent event;
        event.type = InputEventType::Text;
        // `text` starts zeroed and at most 31 bytes are copied, so the terminator is already
        // there.
        utf8.copy(event.text.data(), end - at, at);
        events.push_back(event);
        at = end;
    }
}

std::string_view KeyName(Key key) {
    for (auto& [k, name] : kKeyNames)
        if (k == key) return name;
    return "Unknown";
}

}  // namespace lanesmith::engine
