// The game's heaviest play frame when it is drawn, side by side with a yardstick: a bare
// SDL program that replays the very same copies and nothing else (BareReplay.h).
//
// Printed side by side, with their ratios, offscreen (the software renderer on a surface):
//   - peak RSS of a drawn run against the replay's (each in a fresh process of this
//     program, so neither counts the other's pages);
//   - heap allocations of a steady drawn frame, counted at malloc, SDL included (goal 0);
//   - time to draw the frame on the software renderer, against the naive replay;
// and in a window (scripts/bench runs this under Xvfb when there is no display):
//   - peak RSS of a windowed bot run of the whole game (two loops, at most 2,400 frames)
//     against the bare replay in a window alike, each in a process of its own; the
//     textures the game created in that run; its frame times in play (p99 and mean);
//   - on the accelerated and the software renderer: the main thread's CPU per frame, heap
//     allocations per frame and textures created per steady frame, game and replay in
//     turns, both paced at 60 frames a second as the game is;
//   - the headless frame of the same scene in time, and in instructions under callgrind
//     (bench/count_instructions.sh runs this program with --instructions N).
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <valgrind/callgrind.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "BareReplay.h"
#include "PlayScene.h"
#include "platform/render/Sprite.h"
#include "platform/engine/SceneManager.h"
#include "play/AutoPlayer.h"
#include "play/GameplayController.h"
#include "scenes/Scenes.h"

extern char** environ;

namespace lanesmith::bench {
namespace {

using engine::DrawCopy;
using Clock = std::chrono::steady_clock;


// The game's side: a frame of the real game, drawn and recorded.

std::vector<DrawCopy> RecordHeaviestFrame(Bench& b) {
    std::vector<DrawCopy> copies;
    b.drawing->RecordCopies(&copies);
    b.engine->Step();
    b.drawing->RecordCopies(nullptr);
    return copies;
}

void SaveCopies(const std::vector<DrawCopy>& copies, const std::string& file) {
    std::ofstream out(file);
    for (const DrawCopy& c : copies)
        out << (c.sprite ? c.sprite->id : "-") << ' ' << c.x << ' ' << c.y << ' ' << c.width << ' '
            << c.height << ' ' << c.sourceWidth << ' ' << c.sourceHeight << ' ' << c.color.r << ' '
            << c.color.g << ' ' << c.color.b << ' ' << c.color.a << ' ' << c.additive << '\n';
}

std::vector<DrawCopy> LoadCopies(const std::string& file) {
    std::vector<DrawCopy> copies;
    std::ifstream in(file);
    std::string id;
    DrawCopy c;
    while (in >> id >> c.x >> c.y >> c.width >> c.height >> c.sourceWidth >> c.sourceHeight >>
           c.color.r >> c.color.g >> c.color.b >> c.color.a >> c.additive) {
        c.sprite = id == "-" ? nullptr : engine::SpriteLibrary::Find(id);
        copies.push_back(c);
    }
    return copies;
}


// Figures, filled by the benchmarks and printed side by side at the end.

// One renderer's figures in a window: the game's heaviest frame against the replay's.
struct WindowFigures {
    std::string renderer;
    double gameCpuSeconds = 0, replayCpuSeconds = 0;  // main thread, whole frame
    double gameRenderSeconds = 0;                     // the game's own time in Render
    double gameAllocations = -1, replayAllocations = -1;  // per frame
    double gameTextures = -1;                             // per steady frame
};

// A windowed bot run of the whole game, and the bare replay in a window alike.
struct WindowRun {
    long rssKb = 0;
    long textures = 0, frames = 0;
    double p99Ms = 0, meanMs = 0;  // frames in play
    double p99AllMs = 0;           // every frame after start-up: screens, loads, play
    long playFrames = 0;
    long slowFrames = 0, slowRasterising = 0;  // in play over 20 ms; of them rasterising
    std::string slowParts, allParts;           // where a late frame's time went, and any frame's
    bool ok = false;
};

struct Figures {
    double gameRenderSeconds = 0, replaySeconds = 0;
    double allocationsPerFrame = -1;
    long gameRssKb = 0, replayRssKb = 0;
    std::size_t gameCopies = 0, replayCopies = 0;
    WindowFigures accelerated, software;
    WindowRun gameWindowRun;
    long replayWindowRssKb = 0;
    std::size_t replayTextures = 0;
};
Figures figures;

void BM_GameDrawsHeaviestFrame(benchmark::State& state) {
    Bench b(Bench::Drawing::Software);
    SetUpAutoCombo(b);
    figures.gameCopies = RecordHeaviestFrame(b).size();
    double render = 0;
    long long frames = 0;
    for (auto _ : state) {
        b.engine->Step();
        render += b.drawing->lastFrameStats().renderSeconds;
        ++frames;
    }
    figures.gameRenderSeconds = render / static_cast<double>(frames);
    state.counters["render_us"] = figures.gameRenderSeconds * 1e6;
    state.counters["copies"] = static_cast<double>(figures.gameCopies);
}
BENCHMARK(BM_GameDrawsHeaviestFrame)->Unit(benchmark::kMillisecond);

void BM_BareReplayOfTheSameFrame(benchmark::State& state) {
    std::vector<DrawCopy> copies;
    {
        Bench b(Bench::Drawing::Software);
        SetUpAutoCombo(b);
        copies = RecordHeaviestFrame(b);
    }
    BareReplay replay(copies, BareReplay::Mode::Offscreen);
    if (!replay.ok()) {
        state.SkipWithError("the replay could not start");
        return;
    }
    double seconds = 0;
    long long frames = 0;
    for (auto _ : state) {
        seconds += replay.Frame();
        ++frames;
    }
    figures.replaySeconds = seconds / static_cast<double>(frames);
    figures.replayCopies = replay.copies();
    state.counters["copies"] = static_cast<double>(replay.copies());
}
BENCHMARK(BM_BareReplayOfTheSameFrame)->Unit(benchmark::kMillisecond);

void BM_AllocationsPerDrawnFrame(benchmark::State& state) {
    if (!CheckAllocationCounter()) {
        state.SkipWithError("the allocation counter does not count");
        return;
    }
    Bench b(Bench::Drawing::Software);
    SetUpAutoCombo(b);
    for (int i = 0; i < 120; ++i) b.engine->Step();  // every size and label rasterised
    long long allocations = 0, frames = 0, rasters = 0;
    for (auto _ : state) {
        const long long before = Allocations();
        b.engine->Step();
        allocations += Allocations() - before;
        const engine::RenderStats& stats = b.drawing->lastFrameStats();
        rasters += stats.glyphRasterisations + stats.spriteRasterisations;
        ++frames;
    }
    state.counters["rasters_per_frame"] =
        static_cast<double>(rasters) / static_cast<double>(frames);
    figures.allocationsPerFrame = static_cast<double>(allocations) / static_cast<double>(frames);
    state.counters["allocs_per_frame"] = figures.allocationsPerFrame;
}
BENCHMARK(BM_AllocationsPerDrawnFrame)->Iterations(600)->Unit(benchmark::kMillisecond);

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

bool HasDisplay() {
    return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

// In a window, on the accelerated renderer (state.range(0) 0) or the software one (1). The
// game and the replay take turns, a round each at a time, so that a busy spell on the
// machine falls on both rather than on one side; both are paced at 60 frames a second, so
// both start every frame with caches gone cold. Counted per frame of each: the main
// thread's CPU time (the whole frame, its present included), heap allocations (SDL and
// the X11 driver included), and for the game the textures it created.
constexpr int kRounds = 3, kFramesPerRound = 100, kWarmUpFrames = 180;

void BM_WindowFrame(benchmark::State& state) {
    const bool software = state.range(0) == 1;
    WindowFigures& out = software ? figures.software : figures.accelerated;
    if (!HasDisplay()) {
        state.SkipWithError("no display (scripts/bench runs this under xvfb-run)");
        return;
    }
    double gameCpu = 0, replayCpu = 0, gameRender = 0;
    long long gameAllocations = 0, replayAllocations = 0, textures = 0, frames = 0;
    for (auto _ : state) {
        std::vector<DrawCopy> copies;
        {
            Bench b(software ? Bench::Drawing::WindowSoftware : Bench::Drawing::Window);
            SetUpAutoCombo(b);
            copies = RecordHeaviestFrame(b);
            for (int i = 0; i < kWarmUpFrames; ++i) b.engine->Step();
            for (int i = 0; i < kFramesPerRound; ++i) {
                const long long allocationsBefore = Allocations();
                const double cpuBefore = ThreadCpuSeconds();
                b.engine->Step();
                gameCpu += ThreadCpuSeconds() - cpuBefore;
                gameAllocations += Allocations() - allocationsBefore;
                const engine::RenderStats& stats = b.drawing->lastFrameStats();
                gameRender += stats.renderSeconds;
                textures += stats.texturesCreated;
            }
            out.renderer = b.drawing->rendererName();
        }
        BareReplay replay(copies, software ? BareReplay::Mode::WindowSoftware
                                           : BareReplay::Mode::WindowAccelerated);
        if (!replay.ok()) {
            state.SkipWithError("the replay found no such renderer");
            return;
        }
        for (int i = 0; i < kWarmUpFrames; ++i) replay.PacedFrame();
        for (int i = 0; i < kFramesPerRound; ++i) {
            const long long allocationsBefore = Allocations();
            const double cpuBefore = ThreadCpuSeconds();
            replay.PacedFrame();
            replayCpu += ThreadCpuSeconds() - cpuBefore;
            replayAllocations += Allocations() - allocationsBefore;
        }
        frames += kFramesPerRound;
    }
    const auto perFrame = [&](double total) { return total / static_cast<double>(frames); };
    out.gameCpuSeconds = perFrame(gameCpu);
    out.replayCpuSeconds = perFrame(replayCpu);
    out.gameRenderSeconds = perFrame(gameRender);
    out.gameAllocations = perFrame(static_cast<double>(gameAllocations));
    out.replayAllocations = perFrame(static_cast<double>(replayAllocations));
    out.gameTextures = perFrame(static_cast<double>(textures));
    state.SetLabel(out.renderer);
    state.counters["game_cpu_us"] = out.gameCpuSeconds * 1e6;
    state.counters["replay_cpu_us"] = out.replayCpuSeconds * 1e6;
    state.counters["game_allocs"] = out.gameAllocations;
    state.counters["replay_allocs"] = out.replayAllocations;
    state.counters["game_textures"] = out.gameTextures;
}
BENCHMARK(BM_WindowFrame)->Arg(0)->Arg(1)->Iterations(kRounds)->Unit(benchmark::kMillisecond);

void BM_HeadlessHeaviestFrame(benchmark::State& state) {
    Bench b(Bench::Drawing::None);
    SetUpAutoCombo(b);
    for (auto _ : state) b.engine->Step();
}
BENCHMARK(BM_HeadlessHeaviestFrame)->Unit(benchmark::kMicrosecond);

// Modes of this program for the measurements that need a process of their own.

long PeakRssKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// A drawn run of the whole game: start-up, the main menu, one run played by the bot to its
// result screen, back to the menu.
int RunGameForRss() {
    engine::Log::SetEcho(false);
    engine::Resources::SetAssetsDir(LANESMITH_TEST_ASSETS);
    testing::TempDir dir;
    engine::SdlBackendOptions options;
    options.mode = engine::SdlBackendOptions::Mode::Offscreen;
    engine::Engine engine(engine::EngineConfig{dir.path(), 1},
                          std::make_unique<engine::SdlBackend>(options));
    RegisterScenes(engine);
    engine.Boot(kStartupScene);
    AutoPlayer::Spawn(1, 1);
    engine.Run(20000);
    std::printf("%ld\n", PeakRssKb());
    return 0;
}

// The same in a window, on the renderer the game picks (under Xvfb: OpenGL on llvmpipe),
// sound off as on the replay's side: two loops of the bot (menu, level choice, run,
// result, forge, shop), at most kWindowRunFrames frames. Prints the peak RSS, the textures
// created, the frames, and the frame times in ms: in play (p99, mean), every frame after
// start-up (p99), how many frames were in play, and the main thread's CPU time of the
// heaviest of those (first rasterisations of each screen included).
constexpr int kWindowRunFrames = 2400;

// Where the time of frames went, summed: the pace's sleep and how late it woke, the frame's
// own work before drawing (events, updates, the cache sweeps), drawing, presenting; and
// the main thread's CPU, which falls short of the work when the thread waited its turn.
struct FrameParts {
    int frames = 0;
    double ms = 0, slept = 0, wokeLate = 0, update = 0, render = 0, present = 0, cpu = 0;

    void Add(double frameMs, double cpuMs, const engine::RenderStats& stats,
             const engine::FramePacing& pacing) {
        ++frames;
        ms += frameMs;
        slept += pacing.sleptSeconds * 1e3;
        wokeLate += pacing.wokeLateSeconds * 1e3;
        render += stats.renderSeconds * 1e3;
        present += stats.presentSeconds * 1e3;
        update += frameMs - pacing.sleptSeconds * 1e3 -
                  (stats.renderSeconds + stats.presentSeconds) * 1e3;
        cpu += cpuMs;
    }
    std::string Mean() const {
        const double n = std::max(frames, 1);
        char line[200];
        std::snprintf(line, sizeof line,
                      "%.1f ms: slept %.1f (woke %.1f late), own work %.1f, render %.1f, "
                      "present %.1f; main-thread CPU %.1f",
                      ms / n, slept / n, wokeLate / n, update / n, render / n, present / n,
                      cpu / n);
        return line;
    }
};

int RunGameInWindow() {
    engine::Log::SetEcho(false);
    engine::Resources::SetAssetsDir(LANESMITH_TEST_ASSETS);
    testing::TempDir dir;
    engine::SdlBackendOptions options;
    options.audio = false;
    options.width = BareReplay::kWidth;
    options.height = BareReplay::kHeight;
    auto made = std::make_unique<engine::SdlBackend>(options);
    engine::SdlBackend* backend = made.get();
    engine::Engine engine(engine::EngineConfig{dir.path(), 1}, std::move(made));
    RegisterScenes(engine);
    engine.Boot(kStartupScene);
    AutoPlayer::Spawn(2, 1);
    long textures = 0;
    int frames = 0, inMainScene = 0;
    std::vector<double> allMs, playMs;  // after start-up; in play (the run's clock going)
    float lastGameTime = 0;
    int slowFrames = 0, slowRasterising = 0;  // in play, over 20 ms
    FrameParts slowParts, allParts;           // in play: late frames, and every frame
    auto last = Clock::now();
    double heaviestCpuMs = 0;  // in play: the main thread's CPU for the frame, pacing left out
    for (; frames < kWindowRunFrames && !engine.quitRequested(); ++frames) {
        const double cpuBefore = ThreadCpuSeconds();
        engine.Step();
        const double cpuMs = (ThreadCpuSeconds() - cpuBefore) * 1e3;
        const auto now = Clock::now();
        const double ms = std::chrono::duration<double, std::milli>(now - last).count();
        last = now;
        const engine::RenderStats& stats = backend->lastFrameStats();
        const engine::FramePacing& pacing = backend->lastFramePacing();
        textures += stats.texturesCreated;
        if (engine::SceneManager::activeSceneIndex() != kMainScene || ++inMainScene <= 60)
            continue;
        allMs.push_back(ms);
        const GameplayController* run = GameplayController::Instance();
        const float gameTime = run ? run->GameTime() : 0;
        if (run && run->GameState() != GameplayState::End && gameTime > lastGameTime) {
            playMs.push_back(ms);
            heaviestCpuMs = std::max(heaviestCpuMs, cpuMs);
            allParts.Add(ms, cpuMs, stats, pacing);
            if (ms > 20) {
                ++slowFrames;
                slowParts.Add(ms, cpuMs, stats, pacing);
                slowRasterising += stats.spriteRasterisations + stats.glyphRasterisations > 0;
            }
        }
        lastGameTime = gameTime;
    }
    const auto p99 = [](std::vector<double> ms) {
        if (ms.empty()) return 0.0;
        std::sort(ms.begin(), ms.end());
        return ms[ms.size() * 99 / 100];
    };
    double mean = 0;
    for (const double ms : playMs) mean += ms / static_cast<double>(playMs.size());
    std::printf("late-frames %s\nany-frame %s\n", slowParts.Mean().c_str(),
                allParts.Mean().c_str());
    std::printf("%ld %ld %d %.2f %.2f %.2f %zu %d %d %.2f\n", PeakRssKb(), textures, frames,
                p99(playMs), mean, p99(allMs), playMs.size(), slowFrames, slowRasterising,
                heaviestCpuMs);
    return 0;
}

// The bare replay in a window like the game's, on the renderer the game picks.
int RunReplayInWindow(const std::string& file) {
    engine::Resources::SetAssetsDir(LANESMITH_TEST_ASSETS);
    engine::SpriteLibrary::Load();
    SDL_Init(0);
    IMG_Init(IMG_INIT_PNG);
    {
        BareReplay replay(LoadCopies(file), BareReplay::Mode::WindowAccelerated);
        if (!replay.ok()) return 1;
        for (int i = 0; i < 600; ++i) replay.PacedFrame();
        std::printf("%ld %zu\n", PeakRssKb(), replay.textures());
    }
    IMG_Quit();
    SDL_Quit();
    return 0;
}

int RunReplayForRss(const std::string& file) {
    engine::Resources::SetAssetsDir(LANESMITH_TEST_ASSETS);
    engine::SpriteLibrary::Load();
    SDL_Init(0);
    IMG_Init(IMG_INIT_PNG);
    {
        BareReplay replay(LoadCopies(file), BareReplay::Mode::Offscreen);
        if (!replay.ok()) return 1;
        for (int i = 0; i < 600; ++i) replay.Frame();
        std::printf("%ld\n", PeakRssKb());
    }
    IMG_Quit();
    SDL_Quit();
    return 0;
}

int CountInstructions(int frames) {
    Bench b(Bench::Drawing::None);
    SetUpAutoCombo(b);
    for (int i = 0; i < 60; ++i) b.engine->Step();
    CALLGRIND_START_INSTRUMENTATION;
    for (int i = 0; i < frames; ++i) b.engine->Step();
    CALLGRIND_STOP_INSTRUMENTATION;
    std::printf("%d frames\n", frames);
    return 0;
}

// Runs this program again with `args` and returns what it prints; empty when it fails.
std::string RunSelfOutput(const std::vector<std::string>& args) {
    std::vector<char*> argv{const_cast<char*>("/proc/self/exe")};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    pid_t pid = 0;
    const int spawned =
        posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    std::string out;
    char buffer[256];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, n);
    close(pipeFds[0]);
    int status = 0;
    if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return {};
    return out;
}

// The last line of a run's output, its figures (the game's own lines may come before it).
std::string LastLine(const std::string& out) {
    const std::size_t last = out.find_last_of('\n', out.size() >= 2 ? out.size() - 2 : 0);
    return out.substr(last == std::string::npos ? 0 : last + 1);
}

std::string RunSelf(const std::vector<std::string>& args) {
    return LastLine(RunSelfOutput(args));
}

// The rest of the line of `out` that starts with `key` and a space.
std::string LineAfter(const std::string& out, const std::string& key) {
    const std::string lines = '\n' + out;
    const std::size_t at = lines.find('\n' + key + ' ');
    if (at == std::string::npos) return {};
    const std::size_t from = at + key.size() + 2;
    return lines.substr(from, lines.find('\n', from) - from);
}

void MeasureRss() {
    char file[] = "/tmp/lanesmith-copies-XXXXXX";
    const int fd = mkstemp(file);
    if (fd < 0) return;
    close(fd);
    {
        Bench b(Bench::Drawing::Software);
        SetUpAutoCombo(b);
        SaveCopies(RecordHeaviestFrame(b), file);
    }
    figures.gameRssKb = std::atol(RunSelf({"--rss-of-game"}).c_str());
    figures.replayRssKb = std::atol(RunSelf({"--rss-of-replay", file}).c_str());
    if (HasDisplay()) {
        WindowRun& run = figures.gameWindowRun;
        const std::string out = RunSelfOutput({"--window-run"});
        run.slowParts = LineAfter(out, "late-frames");
        run.allParts = LineAfter(out, "any-frame");
        run.ok =
            std::sscanf(LastLine(out).c_str(), "%ld %ld %ld %lf %lf %lf %ld %ld %ld", &run.rssKb,
                        &run.textures, &run.frames, &run.p99Ms, &run.meanMs, &run.p99AllMs,
                        &run.playFrames, &run.slowFrames, &run.slowRasterising) == 9;
        std::sscanf(RunSelf({"--rss-of-replay-window", file}).c_str(), "%ld %zu",
                    &figures.replayWindowRssKb, &figures.replayTextures);
    }
    std::remove(file);
}

void Row(const char* what, double game, double yardstick, const char* unit, double target) {
    const double ratio = yardstick > 0 ? game / yardstick : 0;
    std::printf("  %-44s %10.1f %-3s %10.1f %-3s %6.2fx  (target <= %.1fx)%s\n", what, game, unit,
                yardstick, unit, ratio, target, yardstick > 0 && ratio > target ? "  MISSED" : "");
}

void PrintWindowRows(const WindowFigures& w, double cpuTarget) {
    if (w.gameAllocations < 0) {
        std::printf("  %-44s skipped: no display\n", "in a window");
        return;
    }
    const std::string cpu = "main-thread CPU per frame, " + w.renderer;
    Row(cpu.c_str(), w.gameCpuSeconds * 1e6, w.replayCpuSeconds * 1e6, "us", cpuTarget);
    std::printf("  %-44s %10.1f     %10.1f      %+6.1f   (target <= +1)%s\n",
                ("heap allocations per frame, " + w.renderer).c_str(), w.gameAllocations,
                w.replayAllocations, w.gameAllocations - w.replayAllocations,
                w.gameAllocations - w.replayAllocations > 1 ? "  MISSED" : "");
    std::printf("  %-44s %10.2f      (target 0)%s\n",
                ("textures created per steady frame, " + w.renderer).c_str(), w.gameTextures,
                w.gameTextures > 0 ? "  MISSED" : "");
    std::printf("  %-44s %10.1f us   (for reference)\n",
                ("  of which in Render before present, " + w.renderer).c_str(),
                w.gameRenderSeconds * 1e6);
}

void PrintSideBySide() {
    std::printf(
        "\noffscreen (software renderer)                     game          bare replay    ratio\n");
    Row("peak RSS of a drawn run", static_cast<double>(figures.gameRssKb) / 1024,
        static_cast<double>(figures.replayRssKb) / 1024, "MB", 2);
    Row("software render of the heaviest frame", figures.gameRenderSeconds * 1e3,
        figures.replaySeconds * 1e3, "ms", 0.8);
    std::printf("  %-44s %10.1f      (target 0)\n", "heap allocations per steady drawn frame",
                figures.allocationsPerFrame);
    std::printf("  %-44s %10zu %14zu\n", "copies in the frame", figures.gameCopies,
                figures.replayCopies);

    std::printf("\nin a window (Xvfb)                                 game          bare replay    ratio\n");
    const WindowRun& run = figures.gameWindowRun;
    if (run.ok) {
        Row("peak RSS of a windowed bot run", static_cast<double>(run.rssKb) / 1024,
            static_cast<double>(figures.replayWindowRssKb) / 1024, "MB", 1.1);
        std::printf("  %-44s %10ld %14zu      (target <= 300 in %ld frames)%s\n",
                    "textures created in the whole run", run.textures, figures.replayTextures,
                    run.frames, run.textures > 300 ? "  MISSED" : "");
        std::printf("  %-44s %10.1f ms   (mean %.1f ms over %ld frames; target <= 20)%s\n",
                    "frame time in play, p99", run.p99Ms, run.meanMs, run.playFrames,
                    run.p99Ms > 20 ? "  MISSED" : "");
        std::printf("  %-44s %10.1f ms   (for reference)\n",
                    "  every frame after start-up, p99", run.p99AllMs);
        std::printf("  %-44s %10ld      (%ld of them rasterised a sprite or glyph)\n",
                    "  frames in play over 20 ms", run.slowFrames, run.slowRasterising);
        std::printf("    a late frame on average      %s\n    any frame in play on average %s\n",
                    run.slowParts.c_str(), run.allParts.c_str());
    } else {
        std::printf("  %-44s skipped: no display\n", "windowed bot run");
    }
    PrintWindowRows(figures.accelerated, 1.5);
    PrintWindowRows(figures.software, 0.8);
}

}  // namespace
}  // namespace lanesmith::bench

int main(int argc, char** argv) {
    using namespace lanesmith::bench;
    if (argc >= 2 && std::strcmp(argv[1], "--rss-of-game") == 0) return RunGameForRss();
    if (argc >= 3 && std::strcmp(argv[1], "--rss-of-replay") == 0) return RunReplayForRss(argv[2]);
    if (argc >= 2 && std::strcmp(argv[1], "--window-run") == 0) return RunGameInWindow();
    if (argc >= 3 && std::strcmp(argv[1], "--rss-of-replay-window") == 0)
        return RunReplayInWindow(argv[2]);
    if (argc >= 3 && std::strcmp(argv[1], "--instructions") == 0)
        return CountInstructions(std::atoi(argv[2]));
    benchmark::Initialize(&argc, argv);
    MeasureRss();
    benchmark::RunSpecifiedBenchmarks();
    PrintSideBySide();
    benchmark::Shutdown();
    return 0;
}
