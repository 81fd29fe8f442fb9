// The game's heaviest play frame when it is drawn, side by side with a yardstick: a bare
// SDL program that replays the very same copies (the same sprites at the same places, with
// the same tints; each label as a translucent block of its size) and nothing else. The
// yardstick is naive, as a first version of a game would draw: every sprite rasterised once
// at its own size, blended and stretched to where it goes.
//
// Printed side by side, with their ratios:
//   - peak RSS of a drawn run against the replay's (each in a fresh process of this
//     program, so neither counts the other's pages);
//   - heap allocations of a steady drawn frame, counted at malloc, SDL included (goal 0);
//   - time to draw the frame on the software renderer, against the naive replay;
//   - with a display (scripts/bench runs this under Xvfb when it can), the CPU the game
//     spends in Render on the accelerated renderer, against the replay's on the same. Both
//     draw into a window made alike, in turns, and both are paced at 60 frames a second: the game's
//     backend sleeps out each frame, and after that sleep the caches are cold. A replay
//     drawn back to back keeps its few copies hot and would measure the pacing, not the
//     drawing; that figure is printed too, for reference;
//   - the headless frame of the same scene in time, and in instructions under callgrind
//     (bench/count_instructions.sh runs this program with --instructions N).
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <valgrind/callgrind.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "PlayScene.h"
#include "platform/render/Sprite.h"
#include "play/AutoPlayer.h"
#include "scenes/Scenes.h"

extern char** environ;

namespace lanesmith::bench {
namespace {

using engine::DrawCopy;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 720, kHeight = 1280;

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

// The yardstick: the recorded draws replayed bare, with nothing of the game around them.

class BareReplay {
public:
    // Offscreen with the software renderer, or, with `window`, on the accelerated one in a
    // window like the game's (its size and flags, vsync asked for).
    BareReplay(const std::vector<DrawCopy>& copies, bool window) {
        if (window) {
            SDL_InitSubSystem(SDL_INIT_VIDEO);
            window_ =
                SDL_CreateWindow("replay", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth,
                                 kHeight, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
            renderer_ = window_
                            ? SDL_CreateRenderer(
                                  window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC)
                            : nullptr;
        } else {
            target_ =
                SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGB888);
            renderer_ = SDL_CreateSoftwareRenderer(target_);
        }
        if (!renderer_) return;
        for (const DrawCopy& c : copies) {
            SDL_Texture* texture = c.sprite ? SpriteTexture(*c.sprite, c.additive)
                                            : LabelTexture(c.sourceWidth, c.sourceHeight);
            if (!texture) continue;
            draws_.push_back({texture, {c.x, c.y, c.width, c.height}, c.color});
        }
    }
    ~BareReplay() {
        for (auto& [key, texture] : textures_) SDL_DestroyTexture(texture);
        for (SDL_Texture* texture : labels_) SDL_DestroyTexture(texture);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (target_) SDL_FreeSurface(target_);
        if (window_) SDL_DestroyWindow(window_);
    }
    bool ok() const { return renderer_ && !draws_.empty(); }

    // One frame; returns the seconds spent before the frame is presented.
    double Frame() {
        const auto start = Clock::now();
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        for (const Draw& d : draws_) {
            SDL_SetTextureColorMod(d.texture, Channel(d.color.r), Channel(d.color.g),
                                   Channel(d.color.b));
            SDL_SetTextureAlphaMod(d.texture, Channel(d.color.a));
            SDL_RenderCopy(renderer_, d.texture, nullptr, &d.dst);
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        SDL_RenderPresent(renderer_);
        return seconds;
    }
    // One frame, then the rest of a 60th of a second asleep, as the game's frames are.
    double PacedFrame() {
        const auto start = Clock::now();
        const double seconds = Frame();
        const auto next = start + std::chrono::microseconds(1000000 / 60);
        if (const auto now = Clock::now(); now < next)
            SDL_Delay(static_cast<Uint32>(
                std::chrono::duration_cast<std::chrono::milliseconds>(next - now).count()));
        return seconds;
    }
    std::size_t copies() const { return draws_.size(); }

private:
    struct Draw {
        SDL_Texture* texture;
        SDL_Rect dst;
        engine::Color color;
    };
    static Uint8 Channel(float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255); }

    SDL_Texture* SpriteTexture(const engine::Sprite& sprite, bool additive) {
        SDL_Texture*& texture = textures_[{sprite.id, additive}];
        if (texture) return texture;
        SDL_RWops* rw = SDL_RWFromFile(sprite.path.c_str(), "rb");
        SDL_Surface* pixels = rw ? IMG_LoadSizedSVG_RW(rw, static_cast<int>(sprite.size.x),
                                                       static_cast<int>(sprite.size.y))
                                 : nullptr;
        if (rw) SDL_RWclose(rw);
        if (!pixels) return nullptr;
        if (additive) Whiten(pixels);
        texture = SDL_CreateTextureFromSurface(renderer_, pixels);
        SDL_FreeSurface(pixels);
        if (texture) {
            SDL_SetTextureBlendMode(texture, additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
        }
        return texture;
    }
    static void Whiten(SDL_Surface* s) {
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
        if (!argb) return;
        for (int y = 0; y < argb->h; ++y) {
            auto* row =
                reinterpret_cast<Uint32*>(static_cast<Uint8*>(argb->pixels) + y * argb->pitch);
            for (int x = 0; x < argb->w; ++x) row[x] |= 0x00FFFFFFu;
        }
        SDL_BlitSurface(argb, nullptr, s, nullptr);
        SDL_FreeSurface(argb);
    }
    // A label's blending cost without its glyphs: a translucent block of the same size.
    SDL_Texture* LabelTexture(int w, int h) {
        if (w <= 0 || h <= 0) return nullptr;
        SDL_Texture* texture =
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
        if (!texture) return nullptr;
        std::vector<Uint32> pixels(static_cast<std::size_t>(w * h), 0x80FFFFFFu);
        SDL_UpdateTexture(texture, nullptr, pixels.data(), w * 4);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        labels_.push_back(texture);
        return texture;
    }

    SDL_Window* window_ = nullptr;
    SDL_Surface* target_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::map<std::pair<std::string, bool>, SDL_Texture*> textures_;
    std::vector<SDL_Texture*> labels_;
    std::vector<Draw> draws_;
};

// Figures, filled by the benchmarks and printed side by side at the end.

struct Figures {
    double gameRenderSeconds = 0, replaySeconds = 0;
    double gameGpuSeconds = 0, replayGpuSeconds = 0, replayBackToBackSeconds = 0;
    double allocationsPerFrame = -1;
    long gameRssKb = 0, replayRssKb = 0;
    std::size_t gameCopies = 0, replayCopies = 0;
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
    BareReplay replay(copies, false);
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

// The accelerated renderer needs a display; without one both sides are skipped. The game
// and the replay take turns, a round each at a time, so that a busy spell on the machine
// falls on both rather than on one side.
constexpr int kRounds = 3, kFramesPerRound = 100, kWarmUpFrames = 180;

void BM_AcceleratedRenderCpu(benchmark::State& state) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        state.SkipWithError("no display (scripts/bench runs this under xvfb-run)");
        return;
    }
    double game = 0, paced = 0, backToBack = 0;
    long long frames = 0, rasters = 0;
    for (auto _ : state) {
        std::vector<DrawCopy> copies;
        {
            Bench b(Bench::Drawing::Window);
            SetUpAutoCombo(b);
            copies = RecordHeaviestFrame(b);
            for (int i = 0; i < kWarmUpFrames; ++i) b.engine->Step();
            for (int i = 0; i < kFramesPerRound; ++i) {
                b.engine->Step();
                const engine::RenderStats& stats = b.drawing->lastFrameStats();
                game += stats.renderSeconds;
                rasters += stats.spriteRasterisations + stats.glyphRasterisations;
            }
            state.SetLabel(b.drawing->rendererName());
        }
        BareReplay replay(copies, true);
        if (!replay.ok()) {
            state.SkipWithError("the replay found no accelerated renderer");
            return;
        }
        for (int i = 0; i < kWarmUpFrames; ++i) replay.PacedFrame();
        for (int i = 0; i < kFramesPerRound; ++i) paced += replay.PacedFrame();
        for (int i = 0; i < kFramesPerRound; ++i) backToBack += replay.Frame();
        frames += kFramesPerRound;
    }
    figures.gameGpuSeconds = game / static_cast<double>(frames);
    figures.replayGpuSeconds = paced / static_cast<double>(frames);
    figures.replayBackToBackSeconds = backToBack / static_cast<double>(frames);
    state.counters["game_render_us"] = figures.gameGpuSeconds * 1e6;
    state.counters["replay_us"] = figures.replayGpuSeconds * 1e6;
    state.counters["replay_back_to_back_us"] = figures.replayBackToBackSeconds * 1e6;
    // Labels and sprites rasterised while measured (a new number, a settled size).
    state.counters["game_rasters"] = static_cast<double>(rasters);
}
BENCHMARK(BM_AcceleratedRenderCpu)->Iterations(kRounds)->Unit(benchmark::kMillisecond);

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

int RunReplayForRss(const std::string& file) {
    engine::Resources::SetAssetsDir(LANESMITH_TEST_ASSETS);
    engine::SpriteLibrary::Load();
    SDL_Init(0);
    IMG_Init(IMG_INIT_PNG);
    {
        BareReplay replay(LoadCopies(file), false);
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

// Runs this program again with `args` and reads the number it prints.
long RunSelf(const std::vector<std::string>& args) {
    std::vector<char*> argv{const_cast<char*>("/proc/self/exe")};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return -1;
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
        return -1;
    // The figure is the last line: the game's own lines may come before it.
    const std::size_t last = out.find_last_of('\n', out.size() >= 2 ? out.size() - 2 : 0);
    return std::strtol(out.c_str() + (last == std::string::npos ? 0 : last + 1), nullptr, 10);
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
    figures.gameRssKb = RunSelf({"--rss-of-game"});
    figures.replayRssKb = RunSelf({"--rss-of-replay", file});
    std::remove(file);
}

void Row(const char* what, double game, double yardstick, const char* unit, double target) {
    const double ratio = yardstick > 0 ? game / yardstick : 0;
    std::printf("  %-44s %10.1f %-3s %10.1f %-3s %6.2fx  (target <= %.1fx)%s\n", what, game, unit,
                yardstick, unit, ratio, target, yardstick > 0 && ratio > target ? "  MISSED" : "");
}

void PrintSideBySide() {
    std::printf(
        "\nside by side                                      game          bare replay    ratio\n");
    Row("peak RSS of a drawn run", static_cast<double>(figures.gameRssKb) / 1024,
        static_cast<double>(figures.replayRssKb) / 1024, "MB", 2);
    Row("software render of the heaviest frame", figures.gameRenderSeconds * 1e3,
        figures.replaySeconds * 1e3, "ms", 0.8);
    if (figures.replayGpuSeconds > 0) {
        Row("own CPU in Render, accelerated renderer", figures.gameGpuSeconds * 1e6,
            figures.replayGpuSeconds * 1e6, "us", 3);
        std::printf("  %-44s %10s     %10.1f us  (for reference)\n",
                    "  the replay drawn back to back, unpaced", "",
                    figures.replayBackToBackSeconds * 1e6);
    } else
        std::printf("  %-44s skipped: no display\n", "own CPU in Render, accelerated renderer");
    std::printf("  %-44s %10.1f      (target 0)\n", "heap allocations per steady drawn frame",
                figures.allocationsPerFrame);
    std::printf("  %-44s %10zu %14zu\n", "copies in the frame", figures.gameCopies,
                figures.replayCopies);
}

}  // namespace
}  // namespace lanesmith::bench

int main(int argc, char** argv) {
    using namespace lanesmith::bench;
    if (argc >= 2 && std::strcmp(argv[1], "--rss-of-game") == 0) return RunGameForRss();
    if (argc >= 3 && std::strcmp(argv[1], "--rss-of-replay") == 0) return RunReplayForRss(argv[2]);
    if (argc >= 3 && std::strcmp(argv[1], "--instructions") == 0)
        return CountInstructions(std::atoi(argv[2]));
    benchmark::Initialize(&argc, argv);
    MeasureRss();
    benchmark::RunSpecifiedBenchmarks();
    PrintSideBySide();
    benchmark::Shutdown();
    return 0;
}
