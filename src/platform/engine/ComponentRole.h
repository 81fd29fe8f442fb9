#pragma once
// The kinds of component that the per-frame walks (the GUI layout, the world's draw list)
// look for. Each kind sets its bit in
// its constructor (Component::AddRoles), so the walk reads a mask instead of trying a
// dynamic_cast per kind on every component of every object.
#include <cstdint>

namespace lanesmith::engine::ComponentRole {

inline constexpr std::uint32_t kRectTransform = 1u << 0;
inline constexpr std::uint32_t kCanvas = 1u << 1;
inline constexpr std::uint32_t kCanvasGroup = 1u << 2;
inline constexpr std::uint32_t kAnimator = 1u << 3;
inline constexpr std::uint32_t kImage = 1u << 4;
inline constexpr std::uint32_t kText = 1u << 5;
inline constexpr std::uint32_t kButton = 1u << 6;
inline constexpr std::uint32_t kPointerListener = 1u << 7;
inline constexpr std::uint32_t kRectMask = 1u << 8;
inline constexpr std::uint32_t kParticleEmitter = 1u << 9;
inline constexpr std::uint32_t kSpriteRenderer = 1u << 10;

}  // namespace lanesmith::engine::ComponentRole
