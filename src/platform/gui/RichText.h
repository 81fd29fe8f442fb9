#pragma once
// The markup of GUI labels, parsed into coloured spans and line breaks.
//
//   <color=NAME>          a named colour (red, yellow, white, orange, lime ... see kNamedColors)
//   <color=#RRGGBB>       also #RGB, #RGBA and #RRGGBBAA; the value may be in double quotes
//   <#RRGGBBAA>           the short form, with the same digit counts
//   </color>              back to the colour before the matching tag
//   "\n", "\r\n", <br>    a line break
// Tag names and colour names ignore case. Tags nest; a tag left open colours the text to
// its end; a </color> with nothing open is dropped. Anything else in angle brackets - an
// unknown tag, a malformed colour, a lone "<" - is shown as it is written.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"

namespace lanesmith::engine {

struct RichSpan {
    std::uint32_t begin = 0;   // byte offset of the span's text in the source
    std::uint32_t length = 0;  // 0 for a line break
    Color color;
    bool lineBreak = false;
};

class RichText {
public:
    // Appends the spans of `text` to `out` (which is cleared first). `baseColor` colours
    // text outside any tag. With `rich` false the text is taken literally (line breaks
    // still break).
    static void Parse(std::string_view text, Color baseColor, bool rich,
                      std::vector<RichSpan>& out);
    // The text as it reads on screen, with "\n" for every line break.
    static std::string PlainText(std::string_view text);
    // A colour value as tags write it: a name or #hex (3, 4, 6 or 8 digits).
    static std::optional<Color> ParseColor(std::string_view value);
};

}  // namespace lanesmith::engine
