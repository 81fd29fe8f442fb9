// The roundings the drawing backend makes for every copy, against the library's own.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/backend/sdl/PixelRounding.h"
#include "platform/engine/Math.h"

namespace lanesmith::engine {
namespace {

float FromBits(std::uint32_t bits) {
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

// The floats from -0.5 to 1.5 at a fine stride, and every float close to a value whose
// channel byte or pixel changes there.
TEST(PixelRounding, MatchesTheLibraryRoundings) {
    std::vector<float> values;
    for (std::uint32_t bits = 0; bits <= 0x3FC00000u; bits += 997) {
        values.push_back(FromBits(bits));
        values.push_back(-FromBits(bits));
    }
    for (int k = 0; k <= 255; ++k)
        for (const float centre :
             {(static_cast<float>(k) + 0.5f) / 255.0f, static_cast<float>(k) / 255.0f}) {
            float v = centre;
            for (int i = 0; i < 64; ++i) v = std::nextafter(v, 0.0f);
            for (int i = 0; i < 128; ++i, v = std::nextafter(v, 2.0f)) values.push_back(v);
        }
    for (const float v : values)
        ASSERT_EQ(ToChannel(v), static_cast<std::uint8_t>(std::lround(Clamp01(v) * 255.0f))) << v;
    EXPECT_EQ(ToChannel(NAN), 0);
    EXPECT_EQ(ToChannel(7.0f), 255);

    for (int i = -40000; i <= 40000; ++i) {
        const float half = static_cast<float>(i) * 0.25f;
        float v = half;
        for (int j = 0; j < 4; ++j) v = std::nextafter(v, -1e9f);
        for (int j = 0; j < 9; ++j, v = std::nextafter(v, 1e9f))
            ASSERT_EQ(RoundToPixel(v), static_cast<int>(std::floor(v + 0.5f))) << v;
    }
}

}  // namespace
}  // namespace lanesmith::engine
