/*
 * Runs the start-up scene, either as a routine with fades or directly. The routine moves f down to
 * 0 for the fade in, reuses it to time the loading, then raises it to 1 for the fade out before
 * scene 1 loads.
 */
#include "frame/Loading.h"

#include "frame/RoutineUtils.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/gui/Image.h"

namespace lanesmith {

using engine::Time;

void Loading::Start() {
    Time::SetTargetFrameRate(30);
    Time::SetNeverSleep(true);
    if (forceLoading) {
        StartRoutine(StartUp());
    } else {
        // This path skips the fades, the wait for IsLoadingDone and HeavyLoading.
        generator->StartSystemAsync();
        engine::SceneManager::LoadScene(1);
    }
}

void Loading::SetAlpha(float alpha) {
    if (blackScreen) blackScreen->SetColor(engine::Color::Black().WithAlpha(alpha));
}

void Loading::HeavyLoading() {
    for (auto& step : heavyLoadingSteps) step();
}

// One float serves as fade value and timer; every "wait a frame" is the end of the frame,
// so the routine advances one step per frame.
engine::Routine Loading::StartUp() {
    const auto& endOfFrame = RoutineUtils::Yielder::waitForEndOfFrame;
    SetAlpha(1);
    float f = 1 - Time::deltaTime();
    SetAlpha(f);
    co_await endOfFrame;
    while (f > 0) {
        f -= Time::deltaTime();
        SetAlpha(f);
        co_await endOfFrame;
    }
    // The last step usually overshoots, for instance from 0.02 to below zero, so the exact end
    // value is set here.
    SetAlpha(0);
    f = 0;
    co_await RoutineUtils::Yielder::GetTimeYielder(0.5f);
    generator->StartSystemAsync();
    while (!generator->IsLoadingDone()) {
        f += Time::deltaTime();
        co_await endOfFrame;
    }
    // Loading that took 0.2 seconds waits about 0.3 more; after 2 seconds this loop is skipped.
    while (f < 0.5f) {
        f += Time::deltaTime();
        co_await endOfFrame;
    }
    HeavyLoading();
    f = Time::deltaTime();
    SetAlpha(f);
    co_await endOfFrame;
    while (f < 1) {
        f += Time::deltaTime();
        SetAlpha(f);
        co_await endOfFrame;
    }
    engine::SceneManager::LoadScene(1);
    engine::Log::Info("Loading?");
}

}  // namespace lanesmith
