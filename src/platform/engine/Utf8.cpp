/*
 * Checks text for well-formed UTF-8 and repairs it. SequenceLength judges one sequence;
 * ValidPrefix steps over good ones up to the first failure, which makes IsValid a comparison of
 * lengths and gives MakeValid its starting point.
 */
#include "platform/engine/Utf8.h"

namespace lanesmith::engine {

// `text` must not be empty, since the lead byte is read unchecked; later bytes are checked against
// the size, so a cut-off sequence yields 0.
std::size_t Utf8::SequenceLength(std::string_view text) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    const auto inRange = [&](std::size_t i, unsigned lo, unsigned hi) {
        return i < size && s[i] >= lo && s[i] <= hi;
    };
    const unsigned lead = s[0];
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return inRange(1, 0x80, 0xBF) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        // The second byte carries the special limits: after E0 a lower one would be overlong,
        // after ED a higher one a surrogate, so ED A0 80 (U+D800) gives 0.
        const unsigned lo = lead == 0xE0 ? 0xA0 : 0x80;
        const unsigned hi = lead == 0xED ? 0x9F : 0xBF;
        return inRange(1, lo, hi) && inRange(2, 0x80, 0xBF) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        const unsigned lo = lead == 0xF0 ? 0x90 : 0x80;
        const unsigned hi = lead == 0xF4 ? 0x8F : 0xBF;
        return inRange(1, lo, hi) && inRange(2, 0x80, 0xBF) && inRange(3, 0x80, 0xBF) ? 4 : 0;
    }
    return 0;
}

std::size_t Utf8::ValidPrefix(std::string_view text) {
    std::size_t i = 0;
    // Saves are mostly ASCII (Base64), so that case is a plain scan.
    while (i < text.size()) {
        const std::size_t n = static_cast<unsigned char>(text[i]) < 0x80
                                  ? 1
                                  : SequenceLength(text.substr(i));
        if (n == 0) break;
        i += n;
    }
    return i;
}

bool Utf8::IsValid(std::string_view text) {
    return ValidPrefix(text) == text.size();
}

bool Utf8::MakeValid(std::string& text) {
    std::size_t i = ValidPrefix(text);
    if (i == text.size()) return false;
    std::string fixed = text.substr(0, i);
    while (i < text.size()) {
        const std::size_t n = SequenceLength(std::string_view(text).substr(i));
        if (n == 0) {
            fixed += "\xEF\xBF\xBD";
            // Moves on by one byte, not by the length the lead byte announced, so good text right
            // after is kept: E2 82 41 becomes two U+FFFD and "A".
            ++i;
        } else {
            fixed.append(text, i, n);
            i += n;
        }
    }
    text = std::move(fixed);
    return true;
}

}  // namespace lanesmith::engine
