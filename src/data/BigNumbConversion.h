#pragma once
// The short form of large amounts shown to the player (gold, damage, hit points, scores):
// up to 1000 the whole number; above it three decimals and a suffix, where suffix k stands
// for 1000 to the power k: "K", "M", "B", "T", then "AA" to "NN" (1000^18). The comparison
// is strict, so 1000 stays 1000 and 1000000 is 1000.000K.
#include <array>
#include <string>
#include <string_view>

namespace lanesmith {

class BigNumbConversion {
public:
    static constexpr std::array<std::string_view, 19> affixes = {
        "",   "K",  "M",  "B",  "T",  "AA", "BB", "CC", "DD", "EE",
        "FF", "GG", "HH", "II", "JJ", "KK", "LL", "MM", "NN"};

    // 0 -> "0", 999.9 -> "999", -1500 -> "-1500" (no suffix below 1000, truncated toward
    // zero), 1500 -> "1.500K", 1234567 -> "1.235M" (halves of the last decimal round away
    // from zero). Beyond the last suffix (above 1000^19) the value is written with three
    // decimals in exponent form, "1.500E+60". Infinities give "∞" and "-∞"; not-a-number
    // gives "0".
    static std::string ConvertToString(double b);
};

}  // namespace lanesmith
