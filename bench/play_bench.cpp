// The cost of a frame of play: during an auto-combo with 30 gold bags and 20 floating
// texts alive, on the headless backend and on the software renderer; and the heap
// allocations of a frame of ordinary play (taps, kills, gold, stuns) once the pools are
// warm, where the goal is 0. The play code itself allocates nothing then; what remains
// comes from below it: a click copies the button's listener list, and the short form of
// an amount above 1000 builds its digits in a heap string.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

#include "AllocationCounter.h"
#include "frame/SystemGenerator.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "play/Coin.h"
#include "play/CoinFactory.h"
#include "play/CoinText.h"
#include "play/CoinTextFactory.h"
#include "play/CombatText.h"
#include "play/CombatTextFactory.h"
#include "play/Monster.h"
#include "play/PlayTestSupport.h"

namespace lanesmith {
namespace {

using bench::Allocations;
using engine::Engine;

// The play scene on an engine of its own: headless (fixed steps) or drawing offscreen with
// the software renderer.
struct Bench {
    testing::TempDir dir;
    engine::SdlBackend* drawing = nullptr;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<testing::PlayWorld> world;

    explicit Bench(bool software) {
        engine::Log::SetEcho(false);
        engine::Resources::SetAssetsDir(LANESMITH_TEST_ASSETS);
        SystemGenerator::isInitSystem = false;
        std::unique_ptr<engine::Backend> backend;
        if (software) {
            engine::SdlBackendOptions options;
            options.mode = engine::SdlBackendOptions::Mode::Offscreen;
            auto made = std::make_unique<engine::SdlBackend>(options);
            drawing = made.get();
            backend = std::move(made);
        } else {
            backend = std::make_unique<engine::HeadlessBackend>();
        }
        engine = std::make_unique<Engine>(engine::EngineConfig{dir.path(), 1}, std::move(backend));
        world = std::make_unique<testing::PlayWorld>();
    }
    ~Bench() {
        world.reset();
        engine.reset();
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine->Step();
    }
};

// An auto-combo that does not end, hitting 20 times a second on a monster that does not
// die, with 30 bags hanging in the air and 10 gold texts beside the damage numbers.
void SetUpAutoCombo(Bench& b) {
    testing::PlayWorld& w = *b.world;
    w.blocks->comboMark = 1;
    w.blocks->autoHitCount = 1 << 30;
    w.blocks->autoComboTick = 0.05f;
    w.blocks->maxAutoComboTick = 0.05f;
    w.StartRun(1);
    b.Step(2);
    w.combat->CurrentMonster()->SetHp(1e15);
    w.coins->spawnDelay = 0;
    Coin::flyTime = 1e9f;
    w.coins->SpawnCoin(30, 30);
    b.Step(35);
    for (Coin* coin : w.coins->coinFactory->instances) coin->SetDirection({0, 0, 0});
    CoinText::lifeTime = 1e9f;
    CoinText::flySpeed = 0;
    for (int i = 0; i < 10; ++i) {
        CoinText* text = w.coins->coinTextFactory->GetInstance();
        text->SetValue(12345);
        text->Spawn({120.0f + 50 * i, 560, 0});
    }
    w.TapSword();  // the auto-combo starts
    b.Step(60);    // damage numbers reach their steady count
}

void BM_AutoComboFrame(benchmark::State& state) {
    const bool software = state.range(0) != 0;
    Bench b(software);
    SetUpAutoCombo(b);
    if (b.world->gameplay->GameState() != GameplayState::AutoTap) {
        state.SkipWithError("the auto-combo did not start");
        return;
    }
    int bags = 0, texts = 0;
    for (Coin* coin : b.world->coins->coinFactory->instances)
        bags += coin->gameObject().activeSelf();
    for (CoinText* t : b.world->coins->coinTextFactory->instances)
        texts += t->gameObject().activeSelf();
    for (CombatText* t : b.world->combat->factory->instances) texts += t->gameObject().activeSelf();
    for (auto _ : state) b.Step();
    state.counters["bags"] = bags;
    state.counters["texts"] = texts;
    state.SetLabel(software ? "software renderer" : "headless");
}
BENCHMARK(BM_AutoComboFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Ordinary play: ten taps a second, every 20th on a trap, by clicks on the lane buttons or
// by the keys A and D; the countdown is kept full so the run never ends.
struct Player {
    Bench& b;
    bool keys = false;
    int frame = 0, taps = 0;
    void Frame() {
        testing::PlayWorld& w = *b.world;
        if (++frame % 6 == 0 && w.gameplay->GameState() == GameplayState::Normal) {
            ++taps;
            const bool left = w.SwordOnLeft();
            const BlockState hazard =
                (left ? w.blocks->BlockRights() : w.blocks->BlockLefts())[0]->State();
            const bool tapHazard = taps % 20 == 0 && hazard == BlockState::Trap;
            const bool leftLane = left != tapHazard;
            if (keys) {
                const engine::Key key = leftLane ? engine::Key::A : engine::Key::D;
                engine::Input::Inject({engine::InputEventType::KeyDown, key, {}});
                engine::Input::Inject({engine::InputEventType::KeyUp, key, {}});
            } else {
                const engine::Vector2 at{leftLane ? 180.0f : 540.0f, 1000};
                engine::Input::Inject(
                    {engine::InputEventType::PointerDown, engine::Key::Unknown, at});
                engine::Input::Inject(
                    {engine::InputEventType::PointerUp, engine::Key::Unknown, at});
            }
        }
        b.Step();
    }
};

void BM_AllocationsPerFramePlaying(benchmark::State& state) {
    if (!bench::CheckAllocationCounter()) {
        state.SkipWithError("the allocation counter does not count");
        return;
    }
    Bench b(false);
    testing::PlayWorld& w = *b.world;
    w.timer->percentIncreasePerHit = 1;
    w.timer->timerLimit = w.timer->baseTimer;
    w.StartRun(1);
    Player player{b, state.range(0) != 0};
    for (int i = 0; i < 60 * 60; ++i) player.Frame();  // a minute to warm every pool
    const int killsBefore = w.combat->MonsterKill();
    long long allocations = 0, frames = 0, worst = 0;
    for (auto _ : state) {
        const long long before = Allocations();
        player.Frame();
        const long long made = Allocations() - before;
        allocations += made;
        worst = std::max(worst, made);
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(frames));
    state.counters["worst_frame_allocs"] = static_cast<double>(worst);
    state.counters["kills"] = w.combat->MonsterKill() - killsBefore;
    state.SetLabel(player.keys ? "keys" : "clicks");
}
BENCHMARK(BM_AllocationsPerFramePlaying)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(60 * 60 * 2)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace lanesmith

BENCHMARK_MAIN();
