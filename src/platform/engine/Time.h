#pragma once
// The frame clock, sampled once at the start of every frame. `deltaTime` is scaled by
// `timeScale` and capped (before scaling) at 1/3 s, so a long stall does not make the game
// leap; `unscaledDeltaTime` is the capped frame duration without the scale.
namespace lanesmith::engine {

class Time {
public:
    static float deltaTime();
    static float unscaledDeltaTime();
    static float timeScale();
    static void SetTimeScale(float scale);
    // Scaled seconds since start-up.
    static double time();
    static double unscaledTime();
    // Real seconds since start-up (the headless backend advances it by its fixed step).
    static double realtimeSinceStartup();
    static int frameCount();
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);
    // When true the screen never dims while the game runs.
    static bool neverSleep();
    static void SetNeverSleep(bool neverSleep);

    static constexpr float kMaxDeltaTime = 1.0f / 3.0f;
};

}  // namespace lanesmith::engine
