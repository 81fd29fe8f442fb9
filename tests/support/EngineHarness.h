#pragma once
// An engine on the headless backend with a fixed step, a seeded random source, the
// source tree's assets and a temporary data dir that is removed afterwards. As it ends, the
// harness resets what a game leaves behind in the process (src/SharedState.md lists it),
// so the next test in the same process starts as if alone.
#include <filesystem>
#include <memory>

#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/engine/Engine.h"

namespace lanesmith::testing {

// A fresh folder under the system's temporary directory, removed on destruction.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

class EngineHarness {
public:
    struct Settings {
        double fixedDelta = 1.0 / 60.0;
        std::uint64_t seed = 1;
        std::filesystem::path dataDir;  // empty: a temporary one
    };
    EngineHarness();
    explicit EngineHarness(Settings settings);
    ~EngineHarness();

    engine::Engine& engine() { return *engine_; }
    engine::World& world() { return engine_->world(); }
    const std::filesystem::path& dataDir() const { return dataDir_; }

    void Step(int frames = 1);
    // Steps whole frames until at least `seconds` of unscaled time have passed.
    void AdvanceSeconds(double seconds);
    // Steps until `done` holds, at most `maxFrames` frames; returns whether it held.
    template <class Pred>
    bool StepUntil(Pred done, int maxFrames = 10000) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            Step();
        }
        return done();
    }

private:
    std::unique_ptr<TempDir> tempDir_;
    std::filesystem::path dataDir_;
    std::unique_ptr<engine::Engine> engine_;
    double fixedDelta_;
};

}  // namespace lanesmith::testing
