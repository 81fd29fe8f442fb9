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
#include "PlayScene.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "play/CombatText.h"
#include "play/CombatTextFactory.h"

namespace lanesmith {
namespace {

using bench::Allocations;
using bench::Bench;
using bench::SetUpAutoCombo;

void BM_AutoComboFrame(benchmark::State& state) {
    const bool software = state.range(0) != 0;
    Bench b(software ? Bench::Drawing::Software : Bench::Drawing::None);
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
    Bench b(Bench::Drawing::None);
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
