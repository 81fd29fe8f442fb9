#include "data/BigNumbConversion.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <string_view>

#include "platform/engine/StdCompat.h"

namespace lanesmith {

namespace {

// Exact powers of ten where a double can hold them, the nearest double beyond.
constexpr std::array<double, 20> kThousands = {1e0,  1e3,  1e6,  1e9,  1e12, 1e15, 1e18,
                                               1e21, 1e24, 1e27, 1e30, 1e33, 1e36, 1e39,
                                               1e42, 1e45, 1e48, 1e51, 1e54, 1e57};

// `value` (positive, below 10^22) with three decimals, halves rounded away from zero.
// The exact decimal expansion of the double decides, so 1.0625 gives 1.063 while 1.0005,
// which is stored a little below the half, gives 1.000.
std::string FixedThreeDecimals(double value) {
    // Worked in place, one character of room in front for a carry into a new digit, so
    // that only the short result becomes a string.
    char buffer[98];
    char* const digits = buffer + 1;
    // 52 fraction digits hold the exact expansion of every double of 1 and more.
    auto result =
        compat::ToChars(digits, buffer + sizeof buffer, value, std::chars_format::fixed, 52);
    const std::string_view text(digits, static_cast<std::size_t>(result.ptr - digits));
    const std::size_t point = text.find('.');
    const std::size_t end = point + 4;
    char* first = digits;
    if (text[end] >= '5') {
        for (std::size_t i = end;;) {
            if (i == 0) {
                *--first = '1';
                break;
            }
            --i;
            if (digits[i] == '.') continue;
            if (digits[i] != '9') {
                ++digits[i];
                break;
            }
            digits[i] = '0';
        }
    }
    return std::string(first, digits + end);
}

std::string Truncated(double b) {
    // Adding +0.0 turns the -0 of a small negative amount into 0.
    const double whole = std::trunc(b) + 0.0;
    char buffer[400];
    auto result = compat::ToChars(buffer, buffer + sizeof buffer, whole, std::chars_format::fixed, 0);
    return std::string(buffer, static_cast<std::size_t>(result.ptr - buffer));
}

std::string Exponent(double b) {
    char buffer[40];
    auto result =
        compat::ToChars(buffer, buffer + sizeof buffer, b, std::chars_format::scientific, 3);
    std::string text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    for (char& c : text)
        if (c == 'e') c = 'E';
    return text;
}

}  // namespace

std::string BigNumbConversion::ConvertToString(double b) {
    if (std::isnan(b)) return "0";
    if (std::isinf(b)) return b > 0 ? "\u221e" : "-\u221e";
    if (b <= kThousands[1]) return Truncated(b);

    std::size_t k = 1;
    while (k < kThousands.size() && b > kThousands[k]) ++k;
    if (k == kThousands.size()) return Exponent(b);
    // b lies in (1000^(k-1), 1000^k]; divide once by an exact power rather than scaling by
    // 0.001 in steps, which drifts.
    return FixedThreeDecimals(b / kThousands[k - 1]) + std::string(affixes[k - 1]);
}

}  // namespace lanesmith
