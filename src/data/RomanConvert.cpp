/*
 * Builds Roman numerals from a zero-based index, by table for the first ten and by repeated
 * subtraction above them.
 */
#include "data/RomanConvert.h"

#include <utility>

namespace lanesmith {

std::string RomanConvert::Convert(int index) {
    if (index >= 0 && index < static_cast<int>(str.size()))
        return std::string(str[static_cast<std::size_t>(index)]);
    if (index < 0) return {};
    // Widened before the addition, as the largest int plus one would overflow.
    if (index >= 3999) return std::to_string(static_cast<long long>(index) + 1);

    // The descending order matters, as the loop takes the largest value that still fits: index 13
    // is 14, giving "X" and then "IV".
    static constexpr std::pair<int, std::string_view> kSymbols[] = {
        {1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"}, {90, "XC"}, {50, "L"},
        {40, "XL"},  {10, "X"},   {9, "IX"},  {5, "V"},    {4, "IV"},  {1, "I"}};
    int number = index + 1;
    std::string numeral;
    for (const auto& [value, symbol] : kSymbols)
        while (number >= value) {
            numeral += symbol;
            number -= value;
        }
    return numeral;
}

}  // namespace lanesmith
