/*
 * Plain float value types passed by copy, with arithmetic and interpolation done component by
 * component.
 */
#pragma once
// Small value types shared by the engine and the game: positions, scales and colours.
#include <cmath>

namespace lanesmith::engine {

struct Vector2 {
    float x = 0, y = 0;
    friend Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
    friend Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
    friend Vector2 operator*(Vector2 a, float s) { return {a.x * s, a.y * s}; }
    // Exact float comparison with no tolerance, so values that differ by rounding count as
    // unequal.
    friend bool operator==(Vector2, Vector2) = default;
};

struct Vector3 {
    float x = 0, y = 0, z = 0;
    static constexpr Vector3 Zero() { return {0, 0, 0}; }
    static constexpr Vector3 One() { return {1, 1, 1}; }
    friend Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend Vector3 operator*(Vector3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    // Multiplies matching components, as for a scale, and is neither a dot nor a cross product:
    // (1, 2, 3) * (2, 2, 2) gives (2, 4, 6).
    friend Vector3 operator*(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    friend bool operator==(Vector3, Vector3) = default;
    float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    static Vector3 Lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
};

// Colour channels in 0..1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    friend bool operator==(Color, Color) = default;
};

inline float Clamp01(float v) {
    // A NaN fails both comparisons and comes back as NaN.
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}
inline float Lerp(float a, float b, float t) {
    // t is not clamped, so values outside 0..1 extrapolate: Lerp(2, 6, 1.5) is 2 + 4 * 1.5 = 8.
    return a + (b - a) * t;
}

}  // namespace lanesmith::engine
