#pragma once
// The number forms of the player record's text, the same whatever the device's locale:
// "." as the decimal point, "-" as the minus sign, no group separators.
//
// Doubles are rounded to 15 significant digits and written in fixed notation when the
// decimal exponent e of the rounded value has -5 < e < 15, else as mantissa, "E", a sign
// and at least two exponent digits ("1.5E+20", "1E-05"); trailing fraction zeros and a
// trailing point are dropped. Non-finite values have no text of their own: NaN is written
// 0 and the infinities as the largest finite value, +-1.79769313486232E+308, which reads
// back as a finite number, so a stray infinity never makes a save unreadable.
//
// The readers accept white space (space, \t \n \v \f \r) around the number and one leading
// "+" or "-"; a double may use the scientific form. They return std::errc{} on success,
// std::errc::invalid_argument when the text is not a number of that kind (including the
// words "inf" and "nan"), and std::errc::result_out_of_range when it does not fit. A double
// too small to hold reads as a zero of its sign.
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>

namespace lanesmith {

class InvariantNumber {
public:
    static void AppendDouble(std::string& out, double value);
    static void AppendInt(std::string& out, std::int64_t value);
    static std::string FormatDouble(double value);

    static std::errc ParseInt(std::string_view text, int& out);
    static std::errc ParseInt64(std::string_view text, std::int64_t& out);
    static std::errc ParseDouble(std::string_view text, double& out);

    // Strips the white space the readers accept.
    static std::string_view Trim(std::string_view text);
};

}  // namespace lanesmith
