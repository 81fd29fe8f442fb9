// The cost of the frame loop itself: 1,000 updating components and 1,000 routines that
// wait a frame, on the headless backend; and the heap allocations of such a frame once
// everything is warm (the goal is 0).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "AllocationCounter.h"
#include "platform/engine/Object.h"
#include "support/EngineHarness.h"

namespace {

using namespace lanesmith::engine;

struct Spinner : Component {
    float angle = 0;
    void Update(float dt) override { angle += dt; }
};

struct Waiter : Component {
    int ticks = 0;
    Routine Tick() {
        for (;;) {
            ++ticks;
            co_await Wait::NextFrame();
        }
    }
    // A short routine started and ended every frame, as play does with effects.
    Routine Blip() { co_await Wait::NextFrame(); }
    void Update(float) override { StartRoutine(Blip()); }
};

struct Scene1000 {
    lanesmith::testing::EngineHarness harness;
    Scene1000() {
        for (int i = 0; i < 1000; ++i) Object::Create("spinner")->AddComponent<Spinner>();
        for (int i = 0; i < 1000; ++i) {
            auto* w = Object::Create("waiter")->AddComponent<Waiter>();
            w->StartRoutine(w->Tick());
        }
        harness.Step(10);  // warm the pools
    }
};

void BM_HeadlessFrame(benchmark::State& state) {
    Scene1000 scene;
    for (auto _ : state) scene.harness.Step();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HeadlessFrame)->Unit(benchmark::kMicrosecond);

void BM_AllocationsPerFrame(benchmark::State& state) {
    if (!lanesmith::bench::CheckAllocationCounter()) {
        state.SkipWithError("the allocation counter does not count");
        return;
    }
    Scene1000 scene;
    long long allocations = 0, frames = 0;
    for (auto _ : state) {
        const long long before = lanesmith::bench::Allocations();
        scene.harness.Step();
        allocations += lanesmith::bench::Allocations() - before;
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(frames));
}
BENCHMARK(BM_AllocationsPerFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
