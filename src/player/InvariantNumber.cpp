/*
 * Converts numbers to and from text with to_chars and from_chars, which ignore the locale. A
 * double is first written in scientific form to get its rounded digits and exponent, and is then
 * laid out by hand in fixed or exponent notation. The readers trim, drop a plus, parse, and demand
 * that the whole text was used; they write the caller's variable only on success.
 */
#include "player/InvariantNumber.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

namespace lanesmith {
namespace {

// A double in its normal range preserves any decimal of up to 15 significant digits, so such a
// number survives being read and written again.
constexpr int kSignificantDigits = 15;

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Drops one leading "+" (from_chars takes only "-"); refuses a sign after it.
bool StripPlus(std::string_view& text) {
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        // Without this test "+-5" would lose its plus and pass as -5.
        if (!text.empty() && (text.front() == '+' || text.front() == '-')) return false;
    }
    return true;
}

template <class Int>
std::errc ParseInteger(std::string_view text, Int& out) {
    text = InvariantNumber::Trim(text);
    if (!StripPlus(text) || text.empty()) return std::errc::invalid_argument;
    // Parsed into a local, so `out` keeps its old value on failure.
    Int value{};
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value, 10);
    if (ec != std::errc{}) return ec;
    // Leftover characters mean the text is no integer: "12a" and "1.5" both stop after their first
    // digits.
    if (ptr != end) return std::errc::invalid_argument;
    out = value;
    return {};
}

// Whether a well-formed decimal text (digits, one ".", an optional exponent) that
// from_chars found out of range is below the smallest double rather than above the
// largest: its first significant digit sits left or right of the decimal point.
bool IsTooSmall(std::string_view text) {
    if (!text.empty() && text.front() == '-') text.remove_prefix(1);
    std::size_t mark = text.find_first_of("eE");
    std::string_view mantissa = text.substr(0, mark);
    long long exponent = 0;
    if (mark != std::string_view::npos) {
        std::string_view digits = text.substr(mark + 1);
        bool negative = false;
        if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
            negative = digits.front() == '-';
            digits.remove_prefix(1);
        }
        for (char c : digits) {
            exponent = exponent * 10 + (c - '0');
            // Stopping here also keeps a very long exponent from overflowing the integer.
            if (exponent > 100000) break;  // far beyond any double either way
        }
        if (negative) exponent = -exponent;
    }
    // The power of ten of the first significant digit, before the exponent.
    const std::size_t point = mantissa.find('.');
    const std::size_t intDigits = point == std::string_view::npos ? mantissa.size() : point;
    // For "123.4" this becomes 2 and for "0.001" it becomes -3. With the exponent added,
    // "0.001e-400" gives -403 and is too small, while "1e400" gives 400 and is too large.
    long long lead = 0;
    bool found = false;
    for (std::size_t i = 0; i < mantissa.size() && !found; ++i) {
        if (i == point) continue;
        if (mantissa[i] != '0') {
            lead = i < intDigits ? static_cast<long long>(intDigits - i - 1)
                                 : -static_cast<long long>(i - intDigits);
            found = true;
        }
    }
    // A mantissa of nothing but zeros can only mean zero, so it goes with the small side.
    return !found || lead + exponent < 0;
}

}  // namespace

std::string_view InvariantNumber::Trim(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    return text;
}

void InvariantNumber::AppendInt(std::string& out, std::int64_t value) {
    // The longest 64-bit integer takes 20 characters with its sign, so the conversion fits and
    // `ec` needs no check.
    char buffer[24];
    auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, ptr);
}

void InvariantNumber::AppendDouble(std::string& out, double value) {
    if (std::isnan(value) || value == 0.0) {  // also -0, which a player never needs to see
        out += '0';
        return;
    }
    if (std::isinf(value))
        value = std::copysign(std::numeric_limits<double>::max(), value);

    // d.dddddddddddddde+XX: correctly rounded to 15 significant digits.
    char buffer[40];
    // The precision counts digits after the point, hence one less than the significant digits.
    auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value,
                                   std::chars_format::scientific, kSignificantDigits - 1);
    std::string_view text(buffer, static_cast<std::size_t>(ptr - buffer));

    const bool negative = text.front() == '-';
    if (negative) text.remove_prefix(1);
    const std::size_t mark = text.find('e');
    // Gathers the digits without the point; the loop after it drops trailing zeros but keeps one
    // digit. 1200 becomes "12" with exponent 3.
    char digits[kSignificantDigits];
    int count = 0;
    for (char c : text.substr(0, mark))
        if (IsDigit(c)) digits[count++] = c;
    while (count > 1 && digits[count - 1] == '0') --count;
    int exponent = 0;
    // The mark is followed by a sign and then the digits. from_chars takes no plus, so reading
    // starts past the sign, which is applied separately.
    std::from_chars(text.data() + mark + 2, text.data() + text.size(), exponent);
    if (text[mark + 1] == '-') exponent = -exponent;

    if (negative) out += '-';
    if (exponent > -5 && exponent < kSignificantDigits) {
        if (exponent >= 0) {
            // Places beyond the kept digits are filled with zeros: "12" with exponent 3 gives
            // 1200. With "12345" and exponent 3 this writes 1234, and the block below adds ".5".
            for (int i = 0; i <= exponent; ++i) out += i < count ? digits[i] : '0';
            if (count > exponent + 1) {
                out += '.';
                out.append(digits + exponent + 1, digits + count);
            }
        } else {
            out += "0.";
            // "12" with exponent -4 needs three zeros after the point, giving 0.00012.
            out.append(static_cast<std::size_t>(-exponent - 1), '0');
            out.append(digits, digits + count);
        }
        return;
    }
    out += digits[0];
    if (count > 1) {
        out += '.';
        out.append(digits + 1, digits + count);
    }
    out += 'E';
    out += exponent < 0 ? '-' : '+';
    const int magnitude = exponent < 0 ? -exponent : exponent;
    // Pads the exponent to two digits; a three-digit one is written as it is.
    if (magnitude < 10) out += '0';
    AppendInt(out, magnitude);
}

std::string InvariantNumber::FormatDouble(double value) {
    std::string out;
    AppendDouble(out, value);
    return out;
}

std::errc InvariantNumber::ParseInt(std::string_view text, int& out) {
    return ParseInteger(text, out);
}

std::errc InvariantNumber::ParseInt64(std::string_view text, std::int64_t& out) {
    return ParseInteger(text, out);
}

std::errc InvariantNumber::ParseDouble(std::string_view text, double& out) {
    text = Trim(text);
    if (!StripPlus(text) || text.empty()) return std::errc::invalid_argument;
    // from_chars also reads "inf", "infinity" and "nan"; the record has no such words.
    const std::size_t first = text.front() == '-' ? 1 : 0;
    if (first >= text.size() || !(IsDigit(text[first]) || text[first] == '.'))
        return std::errc::invalid_argument;
    double value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value, std::chars_format::general);
    if (ec == std::errc::invalid_argument) return ec;
    // from_chars moves `ptr` past the number even when it is out of range, so "1e999x" is reported
    // as invalid rather than as too large.
    if (ptr != end) return std::errc::invalid_argument;
    if (ec == std::errc::result_out_of_range) {
        if (!IsTooSmall(text)) return ec;
        // Too small is no error: the value becomes a zero that keeps the sign of the text.
        value = text.front() == '-' ? -0.0 : 0.0;
    }
    out = value;
    return {};
}

}  // namespace lanesmith
