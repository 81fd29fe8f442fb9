#pragma once
// Numbers in the game's text formats (balance tables, save texts): "." as the decimal
// point, "-" as the minus sign, no group separators, whatever the process locale. Nothing
// here reads the C or C++ locale.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lanesmith {

class InvariantNumber {
public:
    // `text` without white space (space, tab, CR, LF, VT, FF) at both ends.
    static std::string_view Trim(std::string_view text);

    // The whole of `text`, white space around it allowed, as a number; none when anything
    // else is left over, when it is out of range, or when it is empty. An optional leading
    // "+" or "-" is accepted; doubles and floats also take the exponent form (1.5E+20).
    // Infinities and not-a-number are refused: no balance value or saved amount is one.
    static std::optional<std::int32_t> ParseInt(std::string_view text);
    static std::optional<std::int64_t> ParseInt64(std::string_view text);
    static std::optional<double> ParseDouble(std::string_view text);
    static std::optional<float> ParseFloat(std::string_view text);

    // The general format: rounded to 15 significant digits, fixed notation while the
    // decimal exponent lies strictly between -5 and 15, otherwise "1.5E+20" / "1E-05";
    // trailing zeros and a trailing point dropped. 0 and -0 give "0"; non-finite values
    // give "Infinity", "-Infinity" and "NaN". Next to the largest double, 15 digits round
    // past the double range ("1.79769313486232E+308"); readers of such text (the player
    // record) take it as the largest double.
    static std::string FormatGeneral(double value);
};

}  // namespace lanesmith
