#pragma once
// Well-formed UTF-8 as Unicode's table 3-7 defines it: no overlong forms, no surrogates,
// nothing past U+10FFFF. The JSON reader and writer apply the same rule.
#include <cstddef>
#include <string>
#include <string_view>

namespace lanesmith::engine {

class Utf8 {
public:
    static bool IsValid(std::string_view text);
    // Replaces each ill-formed byte by U+FFFD. Returns whether anything was replaced.
    static bool MakeValid(std::string& text);

private:
    // Length of the well-formed sequence at the start of `text`, or 0 when it is ill-formed.
    static std::size_t SequenceLength(std::string_view text);
    // Bytes from the start of `text` that are well formed.
    static std::size_t ValidPrefix(std::string_view text);
};

}  // namespace lanesmith::engine
