#pragma once
// One running game: the world of objects, the frame clock, input, routines, scenes, the
// preference store and a backend. The static facades (Time, Input, SceneManager, Prefs,
// Scene) reach the current engine; there is one at a time.
//
// One frame, in order (Step):
//   1. input events, log messages from other threads, pointer dispatch to the GUI
//   2. Start   3. Update   4. timed routines   5. LateUpdate
//   6. render  7. end-of-frame routines   8. destruction, scene load, frame count + 1
#include <array>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/engine/Backend.h"
#include "platform/engine/Input.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/RoutineScheduler.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/World.h"

namespace lanesmith::engine {

struct EngineConfig {
    std::filesystem::path dataDir;  // where prefs and other saved files live
    std::uint64_t seed = 0;         // 0: seeded from the clock
};

struct FrameClock {
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    double time = 0;
    double unscaledTime = 0;
    double realtime = 0;
    int frameCount = 0;
    int targetFrameRate = 60;
    bool neverSleep = false;
};

struct InputState {
    static constexpr std::size_t kKeys = static_cast<std::size_t>(Key::Count);
    struct Pointer {
        bool held = false;
        Vector2 position{};
    };
    std::array<bool, kKeys> held{}, down{}, up{};
    bool pointerHeld = false, pointerDown = false, pointerUp = false, back = false;
    Vector2 pointer{};
    std::array<Pointer, kPointerCount> pointers{};  // by pointer id
    float wheel = 0;                                // notches this frame
    std::vector<InputEvent> injected;
    std::vector<InputEvent> frameEvents;  // this frame's events, in order
};

class Engine {
public:
    Engine(EngineConfig config, std::unique_ptr<Backend> backend);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static bool HasCurrent();

    // Builds scene `index` at once (before the first frame).
    void Boot(int sceneIndex);
    void Step();
    // Runs frames until quit is requested or `maxFrames` frames ran (0: no limit). In a
    // browser page it returns at once and never comes back (see Backend::RunFrames).
    void Run(int maxFrames = 0);
    void RequestQuit() { quitRequested_ = true; }
    // Bad configuration met inside a routine (a ConfigError it did not catch): the run ends
    // after this frame, as bad data found before the start ends it, never with a game that
    // waits forever for the routine. The first one is kept for RethrowBadData.
    void StopForBadData(std::exception_ptr error);
    // Throws the error StopForBadData kept, if any; for main(), once Run has returned.
    void RethrowBadData() const {
        if (badData_) std::rethrow_exception(badData_);
    }
    bool quitRequested() const { return quitRequested_; }

    // Called in step 1 after the input state is updated (the GUI dispatches clicks here).
    void SetPointerDispatcher(std::function<void()> dispatcher) {
        pointerDispatcher_ = std::move(dispatcher);
    }
    // Called after each frame has ended, with the frame number that ended.
    void AddFrameEndListener(std::function<void(int)> listener) {
        frameEndListeners_.push_back(std::move(listener));
    }

    World& world() { return *world_; }
    RoutineScheduler& routines() { return *routines_; }
    FrameClock& clock() { return clock_; }
    InputState& input() { return input_; }
    PrefsStore& prefs() { return *prefs_; }
    Backend& backend() { return *backend_; }
    const EngineConfig& config() const { return config_; }

    // Scene registry (used through SceneManager).
    void RegisterScene(int index, SceneManager::Builder builder);
    void RequestSceneLoad(int index) { pendingScene_ = index; }
    int activeSceneIndex() const { return activeScene_; }

private:
    void ReadInput();
    void LoadScene(int index);
    // Destroys every object and stops every routine; once (the destructor, or the last
    // frame of a browser page).
    void EndGame();

    EngineConfig config_;
    std::unique_ptr<Backend> backend_;
    std::unique_ptr<PrefsStore> prefs_;
    FrameClock clock_;
    InputState input_;
    std::unique_ptr<RoutineScheduler> routines_;
    std::unique_ptr<World> world_;
    std::map<int, SceneManager::Builder> scenes_;
    std::function<void()> pointerDispatcher_;
    std::vector<std::function<void(int)>> frameEndListeners_;
    int pendingScene_ = -1;
    int activeScene_ = -1;
    bool quitRequested_ = false;
    std::exception_ptr badData_;
};

}  // namespace lanesmith::engine
