// The whole game played by the bot for 20 runs on the headless backend, as
// `lanesmith --headless --autoplay 20 --seed 1` plays it: its time, and the peak memory of
// this program (getrusage's ru_maxrss, in KiB; the program does nothing else).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <string>

#include "frame/SystemGenerator.h"
#include "platform/engine/Log.h"
#include "play/AutoPlayer.h"
#include "scenes/Scenes.h"
#include "support/EngineHarness.h"

namespace lanesmith {
namespace {

void BM_Autoplay20Headless(benchmark::State& state) {
    int runs = 0, frames = 0;
    for (auto _ : state) {
        testing::EngineHarness::Settings settings;
        settings.seed = 1;
        testing::EngineHarness h(settings);
        RegisterScenes(h.engine());
        h.engine().Boot(kStartupScene);
        AutoPlayer* bot = AutoPlayer::Spawn(20, 1);
        bot->report = [](const std::string&) {};
        while (!h.engine().quitRequested() && frames < 10'000'000) {
            h.Step();
            ++frames;
        }
        runs = bot->RunsReported();
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["runs"] = runs;
    state.counters["frames"] = frames;
    state.counters["peak_rss_KiB"] = static_cast<double>(usage.ru_maxrss);
}
BENCHMARK(BM_Autoplay20Headless)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lanesmith

BENCHMARK_MAIN();
