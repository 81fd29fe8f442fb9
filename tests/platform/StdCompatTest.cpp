/*
 * Checks a portable number reader and writer against std::from_chars and std::to_chars, with the
 * standard results as the reference. Two helpers run both implementations on the same input and
 * compare how far they got, the error code and the outcome; the table tests feed them edge cases.
 * The random tests turn generator output into doubles bit for bit and compare the written texts
 * directly. The last of them also reads the portable text back, which ties writer and reader
 * together.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/StdCompat.h"

// The portable number reader and writer are what the web build uses; here, where the
// standard library has its own, both must give the same result for every text and value.
namespace lanesmith::compat {
namespace {

// Serves the failure traces only: a format that is neither fixed nor scientific is labelled
// "general", hex included.
const char* FormatName(std::chars_format format) {
    switch (format) {
        case std::chars_format::fixed:
            return "fixed";
        case std::chars_format::scientific:
            return "scientific";
        default:
            return "general";
    }
}

// Equality strict enough to tell -0.0 from 0.0, yet indifferent to which NaN was produced.
template <class T>
bool SameBits(T a, T b) {
    // Two NaNs match on sign alone, because "nan" and "nan(abc_1)" may carry different payload
    // bits.
    if (std::isnan(a) && std::isnan(b)) return std::signbit(a) == std::signbit(b);
    // The second half is for long double, whose storage can hold padding bytes that differ between
    // equal values. Since 0.0 == -0.0 holds, the sign is compared as well.
    return std::memcmp(&a, &b, sizeof(T)) == 0 || (a == b && std::signbit(a) == std::signbit(b));
}

// Reads `text` with both readers into a sentinel and compares how far they read, the
// error and the value (untouched on an error).
template <class T>
void ExpectSameRead(std::string_view text, std::chars_format format) {
    SCOPED_TRACE(std::string("\"") + std::string(text) + "\" as " + FormatName(format) + " " +
                 std::to_string(sizeof(T)) + "-byte");
    // 42.25 is exact in float, double and long double, so both variables start out equal. If just
    // one reader stores something on a failed read, the comparison below shows it.
    const T sentinel = T(42.25);
    T expected = sentinel, actual = sentinel;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    const auto want = std::from_chars(first, last, expected, format);
    const auto got = portable::FromChars(first, last, actual, format);
    // The stopping point is part of the contract: "1e5x" read as general stops at offset 3, while
    // "1e" stops at 1 because an exponent without digits is left unread.
    EXPECT_EQ(got.ptr - first, want.ptr - first);
    EXPECT_EQ(static_cast<int>(got.ec), static_cast<int>(want.ec));
    EXPECT_TRUE(SameBits(actual, expected)) << "read " << static_cast<long double>(actual)
                                            << ", want " << static_cast<long double>(expected);
}

TEST(StdCompat, ReadsTheSameTextsAsTheStandardReader) {
    // 433 characters for about 1.78e-401, far below the smallest double; a long double with a
    // wider exponent range can still hold it. The string must outlive the views in the table.
    const std::string longDigits = "0." + std::string(400, '0') + "1" + std::string(30, '7');
    const std::string_view texts[] = {
        // plain numbers and their edges
        "0", "-0", "1.5", "-1.5", ".5", "5.", "007", "123456789012345678901234567890",
        "0.1", "3.14159265358979323846264338327950288", "1e5", "1E-5", "2.5e+3", "-.25e2",
        // what the grammar refuses, or stops before
        "", "-", ".", "-.", "+1", " 1", "1 ", "1,5", "1e", "1e+", "1e-x", "1e5x", "--1",
        "0x1p3", "1..2", "e5", "1.5.", "- 1", "\t2",
        // infinities and not-a-number
        "inf", "-inf", "INF", "Infinity", "-infinityx", "infin", "nan", "-NaN", "nan()",
        "nan(abc_1)", "nan(", "nan(a b)", "na", "i",
        // range: the largest, past it, denormals, underflow, halfway cases
        "1.7976931348623157e308", "1.7976931348623158e308", "1.79769313486232e308",
        "1e309", "-1e400", "4.9e-324", "2.4703282292062328e-324", "2.4703282292062327e-324",
        "2.2250738585072011e-308", "1e-400", "-1e-400", "0e999999", "3.4028235e38",
        "3.4028236e38", "1.4e-45", "7e-46", "1.18e-38", "9007199254740993",
        "1.00000000000000011102230246251565404236316680908203125", longDigits,
    };
    // The format changes the answer for the same text: "1e5" as fixed stops before the "e" and
    // gives 1, and "1.5" as scientific is refused for want of an exponent.
    for (const std::chars_format format :
         {std::chars_format::general, std::chars_format::fixed, std::chars_format::scientific}) {
        for (const std::string_view text : texts) {
            ExpectSameRead<double>(text, format);
            ExpectSameRead<float>(text, format);
            ExpectSameRead<long double>(text, format);
        }
    }
}

// Writes `value` with both writers into buffers of `room` bytes.
void ExpectSameWrite(double value, std::chars_format format, int precision, std::size_t room) {
    // `room` must not exceed 400, the size of these arrays.
    char want[400], got[400];
    const auto expected = std::to_chars(want, want + room, value, format, precision);
    const auto actual = portable::ToChars(got, got + room, value, format, precision);
    // After a failed write the buffer's contents are unspecified, so the text counts as empty and
    // only the error and the end pointer are compared.
    const std::string wantText(want, expected.ec == std::errc() ? expected.ptr : want);
    const std::string gotText(got, actual.ec == std::errc() ? actual.ptr : got);
    SCOPED_TRACE(std::string(FormatName(format)) + " " + std::to_string(precision) +
                 " digits, room " + std::to_string(room) + ", want \"" + wantText + "\"");
    EXPECT_EQ(static_cast<int>(actual.ec), static_cast<int>(expected.ec));
    EXPECT_EQ(actual.ptr - got, expected.ptr - want);
    EXPECT_EQ(gotText, wantText);
}

TEST(StdCompat, WritesTheSameDigitsAsTheStandardWriter) {
    // 2.5 and 3.5 are exact ties at 0 digits, as is 1.0625 at 3, so they test the rounding rule.
    // 1.0005 only looks like a tie, since binary cannot hold it exactly.
    const double values[] = {
        0.0, -0.0, 1.0, -2.5, 0.1, 1.0625, 1.0005, 123.456, 9.999999999999999e14, 1e22,
        1e300, 2.5, 3.5, 0.125, 1e-7, std::numeric_limits<double>::max(),
        std::numeric_limits<double>::min(), std::numeric_limits<double>::denorm_min(),
        -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(),
    };
    // The longest result is the largest double as fixed with 52 digits: 309 + 1 + 52 = 362 bytes,
    // which fits in 400.
    for (const double value : values)
        for (const std::chars_format format :
             {std::chars_format::fixed, std::chars_format::scientific, std::chars_format::general})
            for (const int precision : {0, 3, 14, 52}) ExpectSameWrite(value, format, precision, 400);
}

TEST(StdCompat, WritesTheSameShortestTextsAsTheStandardWriter) {
    const double values[] = {
        0.0, -0.0, 1.0, 0.1, 0.3, 1.5, -2.25, 100, 1e15, 1e16, 1e21, 1e22, 1e23, 123456789.0,
        0.001, 1e-5, 1.7976931348623157e308, 5e-324, 2.2250738585072014e-308, 9007199254740993.0,
        1234.5678, 0.000123, 3.14159, 299792458.0, 1e100,
        -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(),
    };
    // A fixed seed gives the same values on each run, so a failure can be repeated.
    std::mt19937_64 random(11);
    std::vector<double> all(std::begin(values), std::end(values));
    for (int i = 0; i < 5000; ++i) {
        const double value = BitCast<double>(random());
        if (std::isfinite(value)) all.push_back(value);
    }
    for (const double value : all) {
        // The shortest form of a double needs at most 24 characters, as in
        // "-2.2250738585072014e-308", so 64 bytes leave room to spare.
        char want[64], got[64];
        const auto expected = std::to_chars(want, want + sizeof want, value);
        const auto actual = portable::ToChars(got, got + sizeof got, value);
        ASSERT_EQ(std::string_view(got, actual.ptr - got),
                  std::string_view(want, expected.ptr - want));
    }
    // "1234.5" needs six bytes and gets three.
    char small[3];
    EXPECT_EQ(portable::ToChars(small, small + sizeof small, 1234.5).ec, std::errc::value_too_large);
}

TEST(StdCompat, RefusesToWritePastTheBuffer) {
    // "1.063" needs five bytes: four is too few, and nothing may be written past them.
    ExpectSameWrite(1.0625, std::chars_format::fixed, 3, 4);
    // Exactly enough room must succeed: no terminating zero is written.
    ExpectSameWrite(1.0625, std::chars_format::fixed, 3, 5);
    // A sign and 301 digits make 302 bytes, two more than allowed.
    ExpectSameWrite(-1e300, std::chars_format::fixed, 0, 300);
    ExpectSameWrite(1.5, std::chars_format::scientific, 14, 0);
}

// Random bit patterns: every finite double written with 17 significant digits (enough to
// tell any two apart) and read back, through both paths.
TEST(StdCompat, RandomDoublesWriteAndReadBackAlike) {
    std::mt19937_64 random(7);
    for (int i = 0; i < 20000; ++i) {
        const double value = BitCast<double>(random());
        if (!std::isfinite(value)) continue;
        char want[64], got[64];
        // Precision 16 counts the digits after the point; with the one before it that makes 17.
        const auto expected =
            std::to_chars(want, want + sizeof want, value, std::chars_format::scientific, 16);
        const auto actual =
            portable::ToChars(got, got + sizeof got, value, std::chars_format::scientific, 16);
        ASSERT_EQ(std::string_view(got, actual.ptr - got),
                  std::string_view(want, expected.ptr - want));
        double back = 0;
        // Reads in the default format, and must consume the whole text, exponent included.
        const auto read = portable::FromChars(got, actual.ptr, back);
        ASSERT_EQ(read.ptr, actual.ptr);
        ASSERT_TRUE(SameBits(back, value)) << std::string_view(got, actual.ptr - got);
    }
}

}  // namespace
}  // namespace lanesmith::compat
