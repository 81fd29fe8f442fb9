#include "platform/engine/Input.h"

#include <array>
#include <utility>

namespace lanesmith::engine {

static constexpr std::array<std::pair<Key, std::string_view>, 9> kKeyNames{{
    {Key::A, "A"},
    {Key::D, "D"},
    {Key::Escape, "Escape"},
    {Key::Space, "Space"},
    {Key::Enter, "Enter"},
    {Key::Left, "Left"},
    {Key::Right, "Right"},
    {Key::F11, "F11"},
    {Key::Unknown, "Unknown"},
}};

std::optional<Key> KeyFromName(std::string_view name) {
    for (auto& [key, keyName] : kKeyNames)
        if (keyName == name && key != Key::Unknown) return key;
    return std::nullopt;
}

std::string_view KeyName(Key key) {
    for (auto& [k, name] : kKeyNames)
        if (k == key) return name;
    return "Unknown";
}

}  // namespace lanesmith::engine
