#pragma once
// Which texts may be shown as a player's name on the boards: no control or format
// characters (invisible ones, or ones that reverse or isolate the text around them), and
// not only spaces and combining marks, so that every name is seen and reads as written.
#include <cstddef>
#include <optional>
#include <string_view>

namespace lanesmith::server {

// The name's length in code points, or none when `utf8` is not acceptable as a name (or
// not valid UTF-8).
std::optional<std::size_t> DisplayNameLength(std::string_view utf8);

}  // namespace lanesmith::server
