// The desktop's side of the page's play frames (bench/web/page_bench.js): the same bot run
// (one loop, seed 1, at the display's pace of 60 frames a second), in a window of the
// page canvas's size, each frame timed as the page times its own, and the same frames kept.
//   desktop_frames ASSETS_DIR WIDTH HEIGHT SECONDS
// A frame's time is the main thread's wall time from the start of its step to the end of
// its present, the wait for the next frame left out (this loop waits before each step, so
// the backend itself never has to). The frames kept are those of a run taking taps, past
// the first second of each such stretch. Prints one JSON object: the heaviest and the p99
// of those frames, in wall time and in the main thread's CPU time.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/backend/sdl/SdlBackend.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "play/AutoPlayer.h"
#include "play/BlockController.h"
#include "play/GameplayController.h"
#include "scenes/Scenes.h"
#include "support/EngineHarness.h"

using namespace lanesmith;
using Clock = std::chrono::steady_clock;

namespace {

// As the page's test hook tells it: a run that takes taps shows the swords of its next pair.
bool RunTakesTaps() {
    const GameplayController* run = GameplayController::Instance();
    return run && run->gameObject().activeInHierarchy() && run->blockController &&
           run->GameState() == GameplayState::Normal && !run->blockController->BlockLefts().empty();
}

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// The page's statistics: the last of the sorted times, and the one at 99 % of the count.
double Heaviest(const std::vector<double>& sorted) {
    return sorted.empty() ? 0 : sorted.back();
}
double P99(const std::vector<double>& sorted) {
    return sorted.empty() ? 0 : sorted[sorted.size() * 99 / 100];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: desktop_frames ASSETS_DIR WIDTH HEIGHT SECONDS\n");
        return 2;
    }
    engine::Log::SetEcho(false);
    engine::Resources::SetAssetsDir(argv[1]);
    testing::TempDir dir;
    engine::SdlBackendOptions options;
    options.audio = false;
    options.width = std::atoi(argv[2]);
    options.height = std::atoi(argv[3]);
    auto made = std::make_unique<engine::SdlBackend>(options);
    engine::SdlBackend* backend = made.get();
    engine::Engine engine(engine::EngineConfig{dir.path(), 1}, std::move(made));
    RegisterScenes(engine);
    engine.Boot(kStartupScene);
    AutoPlayer::Spawn(1, 1);

    const auto frame = std::chrono::nanoseconds(1000000000 / 60);
    const auto end = Clock::now() + std::chrono::seconds(std::atoi(argv[4]));
    std::vector<double> wallMs, cpuMs;
    int frames = 0, inPlay = 0;
    for (auto next = Clock::now(); next < end && !engine.quitRequested(); ++frames) {
        std::this_thread::sleep_until(next);
        const auto start = Clock::now();
        const double cpuBefore = ThreadCpuMs();
        engine.Step();
        const double cpu = ThreadCpuMs() - cpuBefore;
        const double wall = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        inPlay = RunTakesTaps() ? inPlay + 1 : 0;
        if (inPlay > 60) {
            wallMs.push_back(wall);
            cpuMs.push_back(cpu);
        }
        next = start + frame;
    }
    std::sort(wallMs.begin(), wallMs.end());
    std::sort(cpuMs.begin(), cpuMs.end());
    std::printf(
        "{\"frames\":%d,\"playFrames\":%zu,\"heaviestFrameMs\":%.3f,\"frameP99Ms\":%.3f,"
        "\"heaviestCpuMs\":%.3f,\"cpuP99Ms\":%.3f,\"renderer\":\"%s\"}\n",
        frames, wallMs.size(), Heaviest(wallMs), P99(wallMs), Heaviest(cpuMs), P99(cpuMs),
        backend->rendererName().c_str());
    return 0;
}
