#pragma once
// Internal to the SDL backend: the roundings every copy makes (about ten of them), done
// inline rather than by calls into the maths library.
#include <cstdint>

namespace lanesmith::engine {

// A colour channel of 0..1 as a byte: clamped (NaN counts as 0), times 255, rounded half
// away from zero as std::lround rounds. Adding 0.5 to a float is exact in double, so
// truncating the sum rounds it.
inline std::uint8_t ToChannel(float v) {
    const float clamped = v > 0 ? (v < 1 ? v : 1) : 0;
    return static_cast<std::uint8_t>(static_cast<int>(static_cast<double>(clamped * 255.0f) + 0.5));
}

// The whole pixel nearest to `v`, halves rounding up: floor(v + 0.5f).
inline int RoundToPixel(float v) {
    const float up = v + 0.5f;
    const int whole = static_cast<int>(up);  // toward zero: one too high below zero
    return static_cast<float>(whole) > up ? whole - 1 : whole;
}

}  // namespace lanesmith::engine
