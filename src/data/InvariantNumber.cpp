/*
 * Turns text into numbers and back. The four parsers share the template ParseWhole, which trims,
 * drops a plus and demands that the conversion use up the whole text; ParseDouble adds a second,
 * wider attempt for texts just past the double range. FormatGeneral goes the other way: it takes
 * rounded digits and an exponent from the scientific form and lays them out again in fixed or
 * exponent notation.
 */
#include "data/InvariantNumber.h"

#include <limits>
#include <string>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>
#include <type_traits>

#include "platform/engine/StdCompat.h"

namespace lanesmith {

namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// from_chars takes no leading "+"; drop one when a digit or point follows it, so that
// "+-5" stays malformed.
std::string_view DropPlus(std::string_view text) {
    // A lone "+" is kept and then refused by the conversion, as is what remains of "+x".
    if (text.size() >= 2 && text[0] == '+' && text[1] != '-' && text[1] != '+')
        text.remove_prefix(1);
    return text;
}

template <class T>
std::optional<T> ParseWhole(std::string_view text) {
    text = DropPlus(InvariantNumber::Trim(text));
    if (text.empty()) return std::nullopt;
    T value{};
    const char* end = text.data() + text.size();
    std::from_chars_result result;
    if constexpr (std::is_floating_point_v<T>)
        result = compat::FromChars(text.data(), end, value, std::chars_format::general);
    else
        result = std::from_chars(text.data(), end, value, 10);
    // The conversion stops at the first character that does not fit, so "12x" yields 12 with
    // result.ptr on the x; the comparison with end is what refuses it.
    if (result.ec != std::errc() || result.ptr != end) return std::nullopt;
    // The general format also accepts the words "inf" and "nan", which end without an error.
    if constexpr (std::is_floating_point_v<T>)
        if (!std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace

std::string_view InvariantNumber::Trim(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    return text;
}

std::optional<std::int32_t> InvariantNumber::ParseInt(std::string_view text) {
    return ParseWhole<std::int32_t>(text);
}

std::optional<std::int64_t> InvariantNumber::ParseInt64(std::string_view text) {
    return ParseWhole<std::int64_t>(text);
}

std::optional<double> InvariantNumber::ParseDouble(std::string_view text) {
    if (auto value = ParseWhole<double>(text)) return value;
    // The largest double written with 15 digits, 1.79769313486232E+308, lies just past the
    // double range; it stands for the largest double, so that every written value reads back.
    // (libstdc++ reads long doubles through a C string: hand it one that is terminated.)
    const std::string terminated(text);
    if (auto wide = ParseWhole<long double>(terminated)) {
        constexpr long double kLargestWritten = 1.79769313486232e308L;
        constexpr double kLargest = std::numeric_limits<double>::max();
        // 1.79769313486232E+308 is above kLargest and equal to the bound, so it gives the largest
        // double; 1.8E+308 is past the bound and falls through to none.
        if (*wide > kLargest && *wide <= kLargestWritten) return kLargest;
        if (*wide < -kLargest && *wide >= -kLargestWritten) return -kLargest;
    }
    return std::nullopt;
}

std::optional<float> InvariantNumber::ParseFloat(std::string_view text) {
    return ParseWhole<float>(text);
}

std::string InvariantNumber::FormatGeneral(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    // Also catches -0, whose sign would otherwise be written.
    if (value == 0) return "0";

    // d.dddddddddddddde±X: the 15 significant digits and the decimal exponent, already
    // rounded, so a value like 9.999999999999999e14 moves to the next exponent here.
    char buffer[40];
    auto result =
        compat::ToChars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14);
    std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));

    std::string out;
    if (text.front() == '-') {
        out += '-';
        text.remove_prefix(1);
    }
    const std::size_t ePos = text.find('e');
    std::string digits;
    digits += text[0];
    // Skips the point at index 1: 1234.5 arrives as 1.23450000000000e+03 and leaves digits 12345
    // and exponent 3.
    if (ePos > 2) digits.append(text.substr(2, ePos - 2));
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    const int exponent = std::atoi(std::string(text.substr(ePos + 1)).c_str());

    if (exponent > -5 && exponent < 15) {
        if (exponent >= 0) {
            const auto intDigits = static_cast<std::size_t>(exponent) + 1;
            // 1500 has digits 15 and exponent 3, so four integer digits are due and two zeros are
            // added; 1234.5 has five digits, and the point goes after the fourth.
            if (digits.size() <= intDigits) {
                out += digits;
                out.append(intDigits - digits.size(), '0');
            } else {
                out.append(digits, 0, intDigits);
                out += '.';
                out.append(digits, intDigits, std::string::npos);
            }
        } else {
            out += "0.";
            // 0.00012 has digits 12 and exponent -4: three zeros after the point, then the digits.
            out.append(static_cast<std::size_t>(-exponent - 1), '0');
            out += digits;
        }
        return out;
    }

    out += digits[0];
    if (digits.size() > 1) {
        out += '.';
        out.append(digits, 1, std::string::npos);
    }
    out += 'E';
    out += exponent < 0 ? '-' : '+';
    const int magnitude = std::abs(exponent);
    // The exponent gets at least two digits: 1E-05, but 1E+100.
    if (magnitude < 10) out += '0';
    out += std::to_string(magnitude);
    return out;
}

}  // namespace lanesmith
