/*
 * Runs a headless engine for a test, on a given or temporary data folder, with time that moves by
 * a fixed step per frame. Static state is reset around each engine so tests do not affect one
 * another.
 */
#include "support/EngineHarness.h"

#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "frame/SystemGenerator.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "support/ProcessState.h"

namespace lanesmith::testing {

TempDir::TempDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "lanesmith-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, hence the mutable string.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    // The error code overload keeps a failed removal from throwing out of a destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

EngineHarness::EngineHarness() : EngineHarness(Settings{}) {}

EngineHarness::EngineHarness(Settings settings) : fixedDelta_(settings.fixedDelta) {
    if (settings.dataDir.empty()) {
        tempDir_ = std::make_unique<TempDir>();
        dataDir_ = tempDir_->path();
    } else {
        dataDir_ = settings.dataDir;
    }
    engine::Log::SetEcho(std::getenv("LANESMITH_TEST_LOG") != nullptr);
    engine::Resources::SetAssetsDir(LANESMITH_TEST_ASSETS);
    SystemGenerator::isInitSystem = false;  // each test is a fresh process as far as systems go
    engine_ =
        std::make_unique<engine::Engine>(engine::EngineConfig{dataDir_, settings.seed},
                                         std::make_unique<engine::HeadlessBackend>(fixedDelta_));
}

EngineHarness::~EngineHarness() {
    // The engine goes first, while its data folder still exists; tempDir_ is destroyed after this
    // body.
    engine_.reset();
    ResetProcessState();
}

void EngineHarness::Step(int frames) {
    for (int i = 0; i < frames; ++i) engine_->Step();
}

void EngineHarness::AdvanceSeconds(double seconds) {
    // The small margin absorbs rounding: ten steps of 0.1 add up to just under 1.0 and would
    // otherwise cost an eleventh.
    const double end = engine_->clock().unscaledTime + seconds - 1e-9;
    while (engine_->clock().unscaledTime < end) engine_->Step();
}

}  // namespace lanesmith::testing
