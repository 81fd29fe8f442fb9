#pragma once

namespace lanesmith {

// The main panels of the navigation bar.
enum class NavigateMode : int { Home = 0, Alchemy = 1, Achievement = 2, Shop = 3 };

}  // namespace lanesmith
