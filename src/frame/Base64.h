#pragma once
// Standard Base64 (RFC 4648 alphabet with '+' and '/', '=' padding, no line breaks), the
// encoding of the local save container in the preference store.
#include <optional>
#include <string>
#include <string_view>

namespace lanesmith {

std::string Base64Encode(std::string_view bytes);

// Strict: returns none unless `text` is exactly what Base64Encode produces for some bytes.
// A length that is not a multiple of four, a character outside the alphabet (whitespace and
// line breaks included), '=' anywhere but in the last one or two places, or padding bits
// that are not zero are all refused.
std::optional<std::string> Base64Decode(std::string_view text);

}  // namespace lanesmith
