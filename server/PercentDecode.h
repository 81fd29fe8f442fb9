#pragma once
// %XX sequences decoded, the two ways the server reads them.
#include <optional>
#include <string>
#include <string_view>

namespace lanesmith::server {

// A form body or query string: '+' is a space, and a broken sequence stays as it is.
std::string PercentDecode(std::string_view text);
// A path: '+' is itself, and a broken sequence gives none.
std::optional<std::string> PercentDecodePath(std::string_view text);

}  // namespace lanesmith::server
