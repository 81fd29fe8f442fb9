/*
 * Undoes %XX coding in a single pass, so decoded characters aren't decoded again: "%2541" gives
 * "%41". Both public functions run the same loop and differ in how they take '+' and a broken
 * sequence.
 */
#include "PercentDecode.h"

namespace lanesmith::server {
namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

enum class Reading { Form, Path };

std::optional<std::string> Decode(std::string_view text, Reading reading) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+' && reading == Reading::Form) {
            out += ' ';
            continue;
        }
        if (c != '%') {
            out += c;
            continue;
        }
        const int high = i + 2 < text.size() ? HexValue(text[i + 1]) : -1;
        const int low = i + 2 < text.size() ? HexValue(text[i + 2]) : -1;
        if (high < 0 || low < 0) {
            if (reading == Reading::Path) return std::nullopt;
            // Only the '%' is copied and reading goes on right after it, so "%G+" gives "%G" and a
            // space.
            out += c;
            continue;
        }
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return out;
}

}  // namespace

std::string PercentDecode(std::string_view text) {
    // Decode() gives nullopt only when reading a path, so there is a value here.
    return *Decode(text, Reading::Form);
}

std::optional<std::string> PercentDecodePath(std::string_view text) {
    return Decode(text, Reading::Path);
}

}  // namespace lanesmith::server
