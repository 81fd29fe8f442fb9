#include "frame/Base64.h"

#include <gtest/gtest.h>

#include <string>

namespace lanesmith {
namespace {

struct Vector {
    std::string bytes;
    std::string text;
};

// The RFC 4648 test vectors, plus the two characters past the letters and digits.
const Vector kVectors[] = {
    {"", ""},
    {"f", "Zg=="},
    {"fo", "Zm8="},
    {"foo", "Zm9v"},
    {"foob", "Zm9vYg=="},
    {"fooba", "Zm9vYmE="},
    {"foobar", "Zm9vYmFy"},
    {"\xFB\xFF", "+/8="},
    {std::string("\0\0\0", 3), "AAAA"},
    {"user_stats####key####R", "dXNlcl9zdGF0cyMjIyNrZXkjIyMjUg=="},
};

TEST(Base64Test, EncodesAndDecodesKnownVectors) {
    for (const auto& v : kVectors) {
        EXPECT_EQ(Base64Encode(v.bytes), v.text) << v.text;
        EXPECT_EQ(Base64Decode(v.text), v.bytes) << v.text;
    }
}

TEST(Base64Test, RoundTripsEveryByteAtEveryLength) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    // Lengths 254..256 cover the three tails (none, one and two padding characters).
    for (std::size_t length : {254u, 255u, 256u}) {
        const std::string bytes = all.substr(0, length);
        const std::string text = Base64Encode(bytes);
        EXPECT_EQ(text.size() % 4, 0u);
        EXPECT_EQ(text.find('\n'), std::string::npos);
        EXPECT_EQ(Base64Decode(text), bytes) << length;
    }
}

TEST(Base64Test, RefusesAnythingTheEncoderWouldNotWrite) {
    const char* const invalid[] = {
        "Zg",          // padding left out
        "Zg=",         // length not a multiple of four
        "Zm9vY",       // one character past a group
        "Zg==Zg==",    // padding inside the text
        "Z===",        // three padding characters
        "====",        // padding only
        "Zm=v",        // '=' before a data character
        "Zm9\n",       // line break
        "Zm 9",        // space
        "Zm9-",        // URL-safe alphabet
        "Zm9_",        // URL-safe alphabet
        "Zh==",        // non-zero padding bits after one byte
        "Zm9=",        // non-zero padding bits after two bytes
        "Zm\xC3\xA9",  // non-ASCII
    };
    for (const char* text : invalid) EXPECT_EQ(Base64Decode(text), std::nullopt) << text;
    EXPECT_EQ(Base64Decode(std::string("Zm9\0", 4)), std::nullopt);
}

}  // namespace
}  // namespace lanesmith
