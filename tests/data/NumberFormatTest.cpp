/*
 * Checks the conversions between numbers and text: the short form with suffixes, Roman numerals,
 * the general form with fifteen digits, and the strict parsers. Most cases are pairs of a value
 * and its exact text, run through parameterized tests. The formatter and the parser for doubles
 * are also tied together by writing a value, reading it back and writing it again. The conversions
 * are called as static functions, so the tests need no set-up and no particular order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "data/BigNumbConversion.h"
#include "data/InvariantNumber.h"
#include "data/RomanConvert.h"

namespace lanesmith {
namespace {

struct ShortFormCase {
    double value;
    const char* text;
};

class BigNumbConversionTest : public ::testing::TestWithParam<ShortFormCase> {};

// The suite has no name generator, so its cases are only numbered. The value is added to the
// failure message to show which one broke.
TEST_P(BigNumbConversionTest, WritesTheShortForm) {
    EXPECT_EQ(BigNumbConversion::ConvertToString(GetParam().value), GetParam().text)
        << "value " << GetParam().value;
}

// A unit is kept until the amount is more than 1000 of it: 1000000 is exactly 1000 K and stays
// there, while 1000001 moves on to M. The choice comes before the rounding, so 999999.9996 shows
// 1000.000K and not 1.000M. With a suffix the third decimal is rounded, as 1234567 gives 1.235M.
// Without one the fraction is cut off, so 999.9 gives 999 and -0.5 gives 0 with no minus sign.
INSTANTIATE_TEST_SUITE_P(Amounts, BigNumbConversionTest,
                         ::testing::Values(
                             // Up to 1000 the whole number, truncated toward zero.
                             ShortFormCase{0, "0"}, ShortFormCase{-0.0, "0"}, ShortFormCase{1, "1"},
                             ShortFormCase{3, "3"}, ShortFormCase{7, "7"},
                             ShortFormCase{999.5, "999"}, ShortFormCase{999.9, "999"},
                             ShortFormCase{1000, "1000"}, ShortFormCase{0.4, "0"},
                             // The comparison is strict: just above 1000 gets the suffix.
                             ShortFormCase{1000.4, "1.000K"}, ShortFormCase{1001, "1.001K"},
                             ShortFormCase{1500, "1.500K"}, ShortFormCase{999999, "999.999K"},
                             ShortFormCase{1000000, "1000.000K"}, ShortFormCase{1000001, "1.000M"},
                             ShortFormCase{1234567, "1.235M"}, ShortFormCase{2.5e9, "2.500B"},
                             ShortFormCase{4e12, "4.000T"}, ShortFormCase{1.5e15, "1.500AA"},
                             ShortFormCase{7.25e54, "7.250NN"}, ShortFormCase{1e57, "1000.000NN"},
                             // A half of the third decimal, held exactly by the double, rounds away
                             // from zero; 1.0005 is stored a little below the half and rounds down.
                             ShortFormCase{1062500, "1.063M"}, ShortFormCase{1000.5, "1.000K"},
                             ShortFormCase{999999.9996, "1000.000K"},
                             // Negative amounts never get a suffix, whatever their size.
                             ShortFormCase{-1500, "-1500"}, ShortFormCase{-0.5, "0"},
                             ShortFormCase{-999.9, "-999"}, ShortFormCase{-3e12, "-3000000000000"},
                             // Past the last suffix: exponent form.
                             ShortFormCase{1.5e60, "1.500E+60"},
                             ShortFormCase{1.7976931348623157e308, "1.798E+308"},
                             ShortFormCase{std::numeric_limits<double>::infinity(), "\u221e"},
                             ShortFormCase{-std::numeric_limits<double>::infinity(), "-\u221e"},
                             ShortFormCase{std::numeric_limits<double>::quiet_NaN(), "0"}));

TEST(RomanConvertTest, NamesTheTenAchievementTiers) {
    const char* expected[] = {"I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX", "X"};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(RomanConvert::Convert(i), expected[i]) << i;
}

// The offset of one holds here too: 1993 gives the numeral for 1994. The last numeral is MMMCMXCIX
// for 3998; index 3999 falls back to the digits 4000. A negative index gives an empty string.
TEST(RomanConvertTest, ContinuesPastTheTableAndRefusesNegatives) {
    EXPECT_EQ(RomanConvert::Convert(10), "XI");
    EXPECT_EQ(RomanConvert::Convert(13), "XIV");
    EXPECT_EQ(RomanConvert::Convert(1993), "MCMXCIV");
    EXPECT_EQ(RomanConvert::Convert(3998), "MMMCMXCIX");
    EXPECT_EQ(RomanConvert::Convert(3999), "4000");
    EXPECT_EQ(RomanConvert::Convert(-1), "");
}

struct GeneralCase {
    double value;
    const char* text;
};

class FormatGeneralTest : public ::testing::TestWithParam<GeneralCase> {};

TEST_P(FormatGeneralTest, WritesFifteenSignificantDigits) {
    EXPECT_EQ(InvariantNumber::FormatGeneral(GetParam().value), GetParam().text);
}

// Plain digits are used from 0.0001 up to fifteen digits before the point; 0.00001 and 1e15 lie
// just outside and take the exponent form, with a sign and at least two exponent digits. Trailing
// zeros are dropped, and negative zero loses its sign. The sum of 0.1 and 0.2 is slightly above
// 0.3 as a double, and fifteen digits hide the difference.
INSTANTIATE_TEST_SUITE_P(
    Values, FormatGeneralTest,
    ::testing::Values(GeneralCase{0, "0"}, GeneralCase{-0.0, "0"}, GeneralCase{1250, "1250"},
                      GeneralCase{0.5, "0.5"}, GeneralCase{-12.5, "-12.5"},
                      GeneralCase{1.5e20, "1.5E+20"}, GeneralCase{0.00001, "1E-05"},
                      GeneralCase{0.0001, "0.0001"}, GeneralCase{1e15, "1E+15"},
                      GeneralCase{999999999999999.0, "999999999999999"},
                      // Rounded to 15 digits, a value can move up to the next exponent.
                      GeneralCase{9999999999999999.0, "1E+16"}, GeneralCase{0.1 + 0.2, "0.3"},
                      GeneralCase{1.0 / 3.0, "0.333333333333333"}, GeneralCase{1500000, "1500000"},
                      GeneralCase{123456789012345678.0, "1.23456789012346E+17"},
                      GeneralCase{-2.5e-7, "-2.5E-07"}, GeneralCase{1e100, "1E+100"},
                      // Fifteen digits of the largest double would read back as out of range.
                      GeneralCase{1.7976931348623157e308, "1.79769313486232E+308"},
                      GeneralCase{-1.7976931348623157e308, "-1.79769313486232E+308"},
                      GeneralCase{1.79769313486231e308, "1.79769313486231E+308"},
                      GeneralCase{std::numeric_limits<double>::infinity(), "Infinity"},
                      GeneralCase{-std::numeric_limits<double>::infinity(), "-Infinity"},
                      GeneralCase{std::numeric_limits<double>::quiet_NaN(), "NaN"}));

// Compares the two texts, not the two doubles, because fifteen digits do not always identify a
// double. One third is written as 0.333333333333333, which reads back as a slightly smaller number
// but is written the same way again.
TEST(InvariantNumberTest, EveryFiniteValueWrittenReadsBack) {
    const double values[] = {std::numeric_limits<double>::max(),
                             std::numeric_limits<double>::lowest(),
                             std::numeric_limits<double>::min(),
                             std::numeric_limits<double>::denorm_min(),
                             1.0 / 3.0,
                             123456.789,
                             -1e-300};
    for (double value : values) {
        const std::string text = InvariantNumber::FormatGeneral(value);
        const auto back = InvariantNumber::ParseDouble(text);
        // Fatal, because the next line dereferences the optional.
        ASSERT_TRUE(back.has_value()) << text;
        EXPECT_EQ(InvariantNumber::FormatGeneral(*back), text);
    }
}

TEST(InvariantNumberTest, ReadsNumbersWithWhiteSpaceAroundThem) {
    EXPECT_EQ(InvariantNumber::ParseInt(" 42\r"), 42);
    EXPECT_EQ(InvariantNumber::ParseInt("+7"), 7);
    // The smallest int is spelled as a subtraction because 2147483648 does not fit in an int as a
    // literal.
    EXPECT_EQ(InvariantNumber::ParseInt("-2147483648"), -2147483647 - 1);
    // This is 2 to the power 53 plus 1, which a double cannot hold. A parser that went through
    // double would return a value one lower.
    EXPECT_EQ(InvariantNumber::ParseInt64("9007199254740993"), 9007199254740993LL);
    EXPECT_EQ(InvariantNumber::ParseDouble("\t1.5E+20 "), 1.5e20);
    EXPECT_EQ(InvariantNumber::ParseDouble(".5"), 0.5);
    EXPECT_EQ(InvariantNumber::ParseDouble("-12.25\r"), -12.25);
    EXPECT_EQ(InvariantNumber::ParseFloat("35.5"), 35.5f);
}

// The whole text must be a number, so a readable beginning as in 12x or 1,5 is not enough. At most
// one sign is accepted. An integer that is too large by one, 2147483648, is refused and does not
// wrap, and 1.5 is not truncated to 1.
TEST(InvariantNumberTest, RefusesWhatIsNotExactlyANumber) {
    for (const char* text : {"", " ", "\r", "abc", "12x", "1,5", "1 000", "--1", "+-1", "++1",
                             "0x10", "2147483648", "1.5"})
        EXPECT_FALSE(InvariantNumber::ParseInt(text).has_value()) << '"' << text << '"';
    // The words for infinity and not-a-number and the hexadecimal form are refused, though C
    // library parsers accept them. The value 1e400 is refused because it exceeds the range of a
    // double.
    for (const char* text :
         {"", "\r", "1,5", "1.5.2", "e5", "inf", "-infinity", "nan", "1e400", "0x1p3", "+-2"})
        EXPECT_FALSE(InvariantNumber::ParseDouble(text).has_value()) << '"' << text << '"';
    // Finite as a double but beyond the largest float, about 3.4e38, so the range is checked
    // against the narrower type.
    EXPECT_FALSE(InvariantNumber::ParseFloat("1e39").has_value());
}

// Only the ends are trimmed: the space inside a name stays. Text made up of white space alone
// becomes empty.
TEST(InvariantNumberTest, TrimsAsciiWhiteSpaceOnly) {
    EXPECT_EQ(InvariantNumber::Trim(" \t Iron Sword \r\n"), "Iron Sword");
    EXPECT_EQ(InvariantNumber::Trim("\r"), "");
    EXPECT_EQ(InvariantNumber::Trim("a b"), "a b");
}

}  // namespace
}  // namespace lanesmith
