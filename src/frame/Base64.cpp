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
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t n = static_cast<unsigned char>(bytes[i]) << 16 |
                                static_cast<unsigned char>(bytes[i + 1]) << 8 |
                                static_cast<unsigned char>(bytes[i + 2]);
        out += kAlphabet[n >> 18 & 63];
        out += kAlphabet[n >> 12 & 63];
        out += kAlphabet[n >> 6 & 63];
        out += kAlphabet[n & 63];
    }
    const std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        std::uint32_t n = static_cast<unsigned char>(bytes[i]) << 16;
        if (rest == 2) n |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += kAlphabet[n >> 18 & 63];
        out += kAlphabet[n >> 12 & 63];
        out += rest == 2 ? kAlphabet[n >> 6 & 63] : '=';
        out += '=';
    }
    return out;
}

std::optional<std::string> Base64Decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::size_t padding = 0;
    if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;

    std::string out;
    out.reserve(text.size() / 4 * 3);
    const std::size_t dataChars = text.size() - padding;
    std::uint32_t n = 0;
    for (std::size_t i = 0; i < dataChars; ++i) {
        const std::int8_t v = kDecode[static_cast<unsigned char>(text[i])];
        if (v == kInvalid) return std::nullopt;  // '=' before the end lands here too
        n = n << 6 | static_cast<std::uint32_t>(v);
        if (i % 4 == 3) {
            out += static_cast<char>(n >> 16 & 0xFF);
            out += static_cast<char>(n >> 8 & 0xFF);
            out += static_cast<char>(n & 0xFF);
            n = 0;
        }
    }
    if (padding == 2) {
        // Two characters carry 12 bits of which only the first 8 are data.
        if ((n & 0xF) != 0) return std::nullopt;
        out += static_cast<char>(n >> 4 & 0xFF);
    } else if (padding == 1) {
        // Three characters carry 18 bits of which only the first 16 are data.
        if ((n & 0x3) != 0) return std::nullopt;
        out += static_cast<char>(n >> 10 & 0xFF);
        out += static_cast<char>(n >> 2 & 0xFF);
    }
    return out;
}

}  // namespace lanesmith
