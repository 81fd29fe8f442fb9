/*
 * Converts bytes to Base64 text and back, three bytes to four characters at a time. Both
 * directions run a loop over whole groups and then treat the shorter last group apart. They share
 * one alphabet: the decode table is built from it at compile time, so the two can't drift apart.
 */
#include "frame/Base64.h"

#include <array>
#include <cstdint>

namespace lanesmith {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::int8_t kInvalid = -1;

constexpr std::array<std::int8_t, 256> MakeDecodeTable() {
    std::array<std::int8_t, 256> table{};
    for (auto& entry : table) entry = kInvalid;
    for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = i;
    return table;
}

constexpr std::array<std::int8_t, 256> kDecode = MakeDecodeTable();

}  // namespace

std::string Base64Encode(std::string_view bytes) {
    // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters. Filling with '='
    // means the tail below only overwrites the places that carry data.
    std::string out((bytes.size() + 2) / 3 * 4, '=');
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    char* o = out.data();
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3, o += 4) {
        const std::uint32_t n = in[i] << 16 | in[i + 1] << 8 | in[i + 2];
        o[0] = kAlphabet[n >> 18 & 63];
        o[1] = kAlphabet[n >> 12 & 63];
        o[2] = kAlphabet[n >> 6 & 63];
        o[3] = kAlphabet[n & 63];
    }
    const std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        // A single byte 0x4D yields the indexes 19 and 16, hence "TQ==".
        const std::uint32_t n = in[i] << 16 | (rest == 2 ? in[i + 1] << 8 : 0);
        o[0] = kAlphabet[n >> 18 & 63];
        o[1] = kAlphabet[n >> 12 & 63];
        if (rest == 2) o[2] = kAlphabet[n >> 6 & 63];
    }
    return out;
}

std::optional<std::string> Base64Decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::size_t padding = 0;
    // Reading the second last character is in range, since a non-empty text has at least four
    // here.
    if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;

    std::string out(text.size() / 4 * 3 - padding, '\0');
    // Unsigned, so that bytes above 127 index the upper half of the table instead of going
    // negative.
    const auto* in = reinterpret_cast<const unsigned char*>(text.data());
    char* o = out.data();
    const std::size_t whole = text.size() - (padding > 0 ? 4 : 0);
    for (std::size_t i = 0; i < whole; i += 4, o += 3) {
        const int a = kDecode[in[i]], b = kDecode[in[i + 1]], c = kDecode[in[i + 2]],
                  d = kDecode[in[i + 3]];
        // kInvalid is -1, so one bad character makes the whole OR negative.
        if ((a | b | c | d) < 0) return std::nullopt;  // '=' before the end lands here too
        const std::uint32_t n = a << 18 | b << 12 | c << 6 | d;
        o[0] = static_cast<char>(n >> 16);
        o[1] = static_cast<char>(n >> 8 & 0xFF);
        o[2] = static_cast<char>(n & 0xFF);
    }
    if (padding > 0) {
        const std::size_t i = whole;
        const int a = kDecode[in[i]], b = kDecode[in[i + 1]];
        const int c = padding == 1 ? kDecode[in[i + 2]] : 0;
        if ((a | b | c) < 0) return std::nullopt;
        const std::uint32_t n = a << 18 | b << 12 | c << 6;
        // The bits past the last whole byte must be zero, as the encoder writes them.
        if ((n & (padding == 2 ? 0xFFFF : 0xFF)) != 0) return std::nullopt;
        o[0] = static_cast<char>(n >> 16);
        if (padding == 1) o[1] = static_cast<char>(n >> 8 & 0xFF);
    }
    return out;
}

}  // namespace lanesmith
