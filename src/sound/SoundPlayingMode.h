#pragma once

namespace lanesmith {

// How a sound player plays its clip: once and then back to the pool, or on a loop.
enum class SoundPlayingMode : int { OneShot = 0, Looping = 1 };

}  // namespace lanesmith
