#pragma once
// Roman numerals for the achievement tiers: index 0 is "I", index 9 is "X".
#include <array>
#include <string>
#include <string_view>

namespace lanesmith {

class RomanConvert {
public:
    static constexpr std::array<std::string_view, 10> str = {"I",  "II",  "III",  "IV", "V",
                                                             "VI", "VII", "VIII", "IX", "X"};

    // The numeral of index + 1. Indices past 9 continue the numerals ("XI", "XII", ...) up
    // to index 3998, beyond that index + 1 in digits; a negative index gives "".
    static std::string Convert(int index);
};

}  // namespace lanesmith
