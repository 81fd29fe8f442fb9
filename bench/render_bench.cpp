// One frame of the drawing backend on the software renderer at 720 x 1280: 500 world
// sprites (a fifth of them animated) and 50 rich-text labels, in steady state. Besides the
// time per frame it reports what a steady frame should never do: rasterise a label or a
// sprite, or allocate on the heap (counted by the replaced operator new).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "AllocationCounter.h"

#include "platform/backend/sdl/SdlBackend.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/Resources.h"
#include "platform/gui/GuiLayout.h"
#include "platform/gui/RectTransform.h"
#include "platform/gui/Text.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/WorldDrawList.h"
#include "support/EngineHarness.h"

namespace lanesmith::engine {
namespace {

constexpr int kSprites = 500;
constexpr int kLabels = 50;

// The scene of the benchmark, on an engine drawing offscreen.
struct Scene {
    // Declared before engine, so it is destroyed after it and the directory outlasts the engine
    // that was given its path.
    testing::TempDir dir;
    SdlBackend* backend = nullptr;
    std::unique_ptr<Engine> engine;

    Scene() {
        Resources::SetAssetsDir(LANESMITH_TEST_ASSETS);
        Log::SetEcho(false);
        SpriteLibrary::Load();
        SdlBackendOptions options;
        options.mode = SdlBackendOptions::Mode::Offscreen;
        auto made = std::make_unique<SdlBackend>(options);
        // Taken before the move below empties made. The pointer owns nothing and is good only as
        // long as the engine holds the backend.
        backend = made.get();
        engine = std::make_unique<Engine>(EngineConfig{dir.path(), 1}, std::move(made));

        const auto& sprites = SpriteLibrary::All();
        AnimationState bob;
        bob.name = "bob";
        bob.loop = true;
        // The last key repeats the first, so the loop joins up without a jump; halfway through,
        // the sprite is offset by -12 in y.
        bob.keys = {{0, {1, 1}, {0, 0}, Color::White(), 1, Ease::InOut},
                    {0.5f, {1, 1}, {0, -12}, Color::White(), 0.8f, Ease::InOut},
                    {1, {1, 1}, {0, 0}, Color::White(), 1, Ease::InOut}};
        for (int i = 0; i < kSprites; ++i) {
            Object* o = Object::Create("sprite");
            // A grid of 20 columns and 25 rows: sprite 45 is in column 5, row 2, at x = 36 + 170 =
            // 206 and y = 40 + 96 = 136. The steps of 34 and 48 are smaller than the sprite size
            // of 64, so neighbours overlap.
            o->transform().SetLocalPosition({36.0f + static_cast<float>(i % 20) * 34,
                                             40.0f + static_cast<float>(i / 20) * 48, 0});
            auto* sr = o->AddComponent<SpriteRenderer>();
            // The empty check also keeps the modulo from dividing by zero; with fewer images than
            // sprites, the images repeat.
            sr->SetSprite(sprites.empty() ? nullptr
                                          : &sprites[static_cast<std::size_t>(i) % sprites.size()]);
            sr->SetSize({64, 64});
            // Orders 0 to 6 alternate along a row, so the drawing order differs from the order of
            // creation and the sorting has work to do.
            sr->SetSortingOrder(i % 7);
            // As 20 is a multiple of 5, the 100 animated sprites fill columns 0, 5, 10 and 15.
            if (i % 5 == 0) o->AddComponent<Animator>()->AddState(bob);
        }
        for (int i = 0; i < kLabels; ++i) {
            Object* o = Object::Create("label");
            o->AddComponent<RectTransform>()->Place(20, 20.0f + static_cast<float>(i) * 25, 680,
                                                    24);
            auto* text = o->AddComponent<Text>();
            text->SetFontSize(20);
            // The number makes each string different, so no label can reuse another's text: label
            // 3 shows "+375". The two colour tags split it into several runs.
            text->SetText("Label " + std::to_string(i) + ": <color=yellow>gold</color> +" +
                          std::to_string(i * 125) + " <#F7C315FF>K</color>");
        }
        for (int i = 0; i < 5; ++i) engine->Step();  // rasterise everything once
    }
};

using lanesmith::bench::Allocations;

void BM_SoftwareFrame(benchmark::State& state) {
    // After SkipWithError the timed loop below makes no pass, so frames stays 0 and the division
    // further down needs its lower bound of 1.
    if (!lanesmith::bench::CheckAllocationCounter())
        state.SkipWithError("allocation counter broken");
    Scene scene;
    long long textRasters = 0, spriteRasters = 0, frames = 0;
    // Read after the scene is built and warmed up, so that only allocations from the timed frames
    // count.
    const long long allocationsBefore = Allocations();
    for (auto _ : state) {
        scene.engine->Step();
        // These figures cover a single frame, so they are added up after each step; reading them
        // once at the end would miss a raster in an earlier frame.
        const RenderStats& stats = scene.backend->lastFrameStats();
        textRasters += stats.textLayouts;
        spriteRasters += stats.spriteRasterisations;
        ++frames;
    }
    const long long allocated = Allocations() - allocationsBefore;
    const double n = static_cast<double>(std::max(frames, 1LL));
    state.counters["heap_allocations_per_frame"] = static_cast<double>(allocated) / n;
    state.counters["text_rasterisations_per_frame"] = static_cast<double>(textRasters) / n;
    state.counters["sprite_rasterisations_per_frame"] = static_cast<double>(spriteRasters) / n;
    // The draw count is that of the last frame alone, not an average like the other counters.
    state.counters["draws_per_frame"] = scene.backend->lastFrameStats().draws;
}
BENCHMARK(BM_SoftwareFrame)->Unit(benchmark::kMillisecond);

// The same scene without drawing: the cost of walking the hierarchy into draw lists.
void BM_CollectDrawLists(benchmark::State& state) {
    Scene scene;
    WorldDrawList world;
    GuiLayout gui;
    // One collection before the counter is read, so that what the lists allocate on first use is
    // left out of the steady figure.
    world.Collect(scene.engine->world(), CameraView::Current());
    gui.Collect(scene.engine->world());
    const long long allocationsBefore = Allocations();
    long long frames = 0;
    for (auto _ : state) {
        // The engine is not stepped in this loop, so the animations stand still and each pass
        // walks the same scene.
        world.Collect(scene.engine->world(), CameraView::Current());
        gui.Collect(scene.engine->world());
        // Keeps the optimiser from dropping the collected list as unused.
        benchmark::DoNotOptimize(world.draws().data());
        ++frames;
    }
    state.counters["heap_allocations_per_frame"] =
        static_cast<double>(Allocations() - allocationsBefore) /
        static_cast<double>(std::max(frames, 1LL));
}
BENCHMARK(BM_CollectDrawLists)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace lanesmith::engine

BENCHMARK_MAIN();
