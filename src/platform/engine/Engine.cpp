/*
 * Runs the game frame by frame: Run hands the backend a callback, and each call of it does one
 * Step until a quit or the frame limit ends the loop. Step advances the clock first, then reads
 * input, then runs the world and the routines, so that the code of one frame works with the same
 * times and key states. Scene loads and quits asked for during a frame are only noted and take
 * effect after its work. The static facades read and change this same state through the single
 * current engine, so they need one to exist.
 */
#include "platform/engine/Engine.h"

#include <algorithm>
#include <cassert>
#include <chrono>

#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"

namespace lanesmith::engine {
namespace {
Engine* current = nullptr;
}

Engine::Engine(EngineConfig config, std::unique_ptr<Backend> backend)
    : config_(std::move(config)), backend_(std::move(backend)) {
    assert(!current && "only one Engine may exist at a time");
    current = this;
    Log::BindMainThread();
    const std::uint64_t seed =
        config_.seed ? config_.seed
                     : static_cast<std::uint64_t>(
                           std::chrono::steady_clock::now().time_since_epoch().count());
    Random::InitState(seed);
    Random::ClearScript();
    prefs_ = std::make_unique<PrefsStore>(config_.dataDir);
    // Without a data directory the store is bound but not opened.
    if (!config_.dataDir.empty()) prefs_->Open();
    Prefs::Bind(prefs_.get());
    routines_ = std::make_unique<RoutineScheduler>(RoutineScheduler::Clock{
        [this] { return clock_.frameCount; }, [this] { return clock_.time; },
        [this] { return clock_.realtime; }});
    world_ = std::make_unique<World>();
    input_.injected.reserve(64);
    input_.frameEvents.reserve(64);
}

Engine::~Engine() {
    // Runs while the engine is still current and the preferences are still bound, so that objects
    // can use the facades and save as they end.
    EndGame();
    Prefs::Bind(nullptr);
    current = nullptr;
}

void Engine::EndGame() {
    // An empty world_ marks the game as ended, which makes a second call, such as the destructor's
    // after a browser page's last frame, do nothing.
    if (!world_) return;
    world_->DestroyAll();
    routines_->StopAll();
    world_.reset();
    routines_.reset();
}

Engine& Engine::Current() {
    assert(current && "no Engine exists: create one (tests: EngineHarness) first");
    return *current;
}

bool Engine::HasCurrent() {
    return current != nullptr;
}

void Engine::RegisterScene(int index, SceneManager::Builder builder) {
    scenes_[index] = std::move(builder);
}

void Engine::Boot(int sceneIndex) {
    LoadScene(sceneIndex);
}

void Engine::LoadScene(int index) {
    auto it = scenes_.find(index);
    // An unknown index leaves the present scene and its objects untouched.
    if (it == scenes_.end()) {
        Log::Error("No scene is registered at index " + std::to_string(index));
        return;
    }
    world_->DestroySceneObjects();
    // Set before the builder runs, so that a builder asking for the active scene gets the new
    // index.
    activeScene_ = index;
    it->second();
}

void Engine::ReadInput() {
    InputState& in = input_;
    in.down.fill(false);
    in.up.fill(false);
    in.pointerDown = in.pointerUp = in.back = false;
    in.wheel = 0;
    in.frameEvents.clear();
    backend_->PollEvents(in.frameEvents);
    // Injected events follow the platform's own and take the same path from here. The queue is
    // emptied before the loop, so an event injected by a handler in the loop waits for the next
    // frame.
    in.frameEvents.insert(in.frameEvents.end(), in.injected.begin(), in.injected.end());
    in.injected.clear();
    for (const InputEvent& e : in.frameEvents) {
        const auto k = static_cast<std::size_t>(e.key);
        switch (e.type) {
            case InputEventType::KeyDown:
                // A repeated KeyDown for a key already held is not a new press. Down and up in one
                // frame leave both flags set and held false.
                if (!in.held[k]) in.down[k] = true;
                in.held[k] = true;
                if (e.key == Key::Escape) in.back = true;
                break;
            case InputEventType::KeyUp:
                in.held[k] = false;
                in.up[k] = true;
                break;
            case InputEventType::PointerDown:
            case InputEventType::PointerUp:
            case InputEventType::PointerMove: {
                if (e.pointer >= kPointerCount) break;
                InputState::Pointer& p = in.pointers[e.pointer];
                in.pointer = p.position = e.position;
                if (e.type == InputEventType::PointerDown) {
                    p.held = in.pointerDown = true;
                } else if (e.type == InputEventType::PointerUp) {
                    p.held = false;
                    in.pointerUp = true;
                }
                // Recomputed over all pointers: with fingers 1 and 2 down, lifting 1 sets
                // pointerUp, but pointerHeld stays true until 2 lifts too.
                in.pointerHeld = std::any_of(in.pointers.begin(), in.pointers.end(),
                                             [](const InputState::Pointer& q) { return q.held; });
                break;
            }
            case InputEventType::Wheel:
                in.pointer = e.position;
                in.wheel += e.wheel;
                break;
            case InputEventType::Back:
                in.back = true;
                break;
            case InputEventType::Pause:
                world_->NotifyApplicationPause(true);
                break;
            case InputEventType::Resume:
                world_->NotifyApplicationPause(false);
                break;
            case InputEventType::Quit:
                if (!quitRequested_) world_->NotifyApplicationQuit();
                quitRequested_ = true;
                break;
            case InputEventType::Text:
                break;  // read by text fields from frameEvents, in order
        }
    }
}

void Engine::Step() {
    FrameClock& c = clock_;
    const double real = backend_->BeginFrame(c.targetFrameRate);
    c.realtime += real;
    // A long stall is cut to kMaxDeltaTime for the game's clocks, while realtime counts it in
    // full. An uncut frame of 0.02 s at timeScale 0.5 gives deltaTime 0.01; timeScale 0 stops time
    // but not unscaledTime.
    c.unscaledDeltaTime = static_cast<float>(std::min<double>(real, Time::kMaxDeltaTime));
    c.deltaTime = c.unscaledDeltaTime * c.timeScale;
    c.time += c.deltaTime;
    c.unscaledTime += c.unscaledDeltaTime;

    ReadInput();
    Log::DeliverPending();
    if (pointerDispatcher_) pointerDispatcher_();
    world_->RunStarts();
    world_->RunUpdates(c.deltaTime);
    routines_->ResumeTimed();
    world_->RunLateUpdates(c.deltaTime);
    backend_->Render(*world_);
    routines_->ResumeEndOfFrame();
    world_->CommitDestruction();
    if (pendingScene_ >= 0) {
        // Cleared before the load, so that a scene asked for by the builder itself is kept for the
        // end of the next frame. Of several requests in one frame the last wins.
        const int index = std::exchange(pendingScene_, -1);
        LoadScene(index);
    }
    backend_->EndFrame(c.frameCount);
    // Listeners get the number of the frame just ended, before the count goes up; what they inject
    // is read by the next Step.
    for (auto& listener : frameEndListeners_) listener(c.frameCount);
    ++c.frameCount;
}

void Engine::StopForBadData(std::exception_ptr error) {
    if (!badData_) badData_ = std::move(error);
    quitRequested_ = true;
}

void Engine::Run(int maxFrames) {
    // The count of frames belongs to this call of Run. With maxFrames 3, three calls step and the
    // fourth returns false; a quit requested before the first call runs no frame at all.
    backend_->RunFrames([this, maxFrames, frames = 0]() mutable {
        if (quitRequested_ || (maxFrames > 0 && frames >= maxFrames)) {
#ifdef __EMSCRIPTEN__
            // A page never returns to main(), so the engine is never destroyed: its objects
            // end here, as they do when main() returns (their last saves among them).
            EndGame();
#endif
            return false;
        }
        Step();
        ++frames;
        return true;
    });
}

// The static facades below forward to the engine that runs now.

void SceneManager::RegisterScene(int index, Builder builder) {
    Engine::Current().RegisterScene(index, std::move(builder));
}
void SceneManager::LoadScene(int index) {
    // Only a request: the caller may be an object of the scene that the load will destroy.
    Engine::Current().RequestSceneLoad(index);
}
int SceneManager::activeSceneIndex() {
    return Engine::Current().activeSceneIndex();
}

float Time::deltaTime() {
    return Engine::Current().clock().deltaTime;
}
float Time::unscaledDeltaTime() {
    return Engine::Current().clock().unscaledDeltaTime;
}
float Time::timeScale() {
    return Engine::Current().clock().timeScale;
}
void Time::SetTimeScale(float scale) {
    // A negative scale becomes 0, so game time can stop but not run backwards.
    Engine::Current().clock().timeScale = std::max(0.0f, scale);
}
double Time::time() {
    return Engine::Current().clock().time;
}
double Time::unscaledTime() {
    return Engine::Current().clock().unscaledTime;
}
double Time::realtimeSinceStartup() {
    return Engine::Current().clock().realtime;
}
int Time::frameCount() {
    return Engine::Current().clock().frameCount;
}
int Time::targetFrameRate() {
    return Engine::Current().clock().targetFrameRate;
}
void Time::SetTargetFrameRate(int fps) {
    Engine::Current().clock().targetFrameRate = fps;
}
bool Time::neverSleep() {
    return Engine::Current().clock().neverSleep;
}
void Time::SetNeverSleep(bool neverSleep) {
    Engine::Current().clock().neverSleep = neverSleep;
}

static std::size_t KeyIndex(Key key) {
    return static_cast<std::size_t>(key);
}
bool Input::GetKey(Key key) {
    return Engine::Current().input().held[KeyIndex(key)];
}
bool Input::GetKeyDown(Key key) {
    return Engine::Current().input().down[KeyIndex(key)];
}
bool Input::GetKeyUp(Key key) {
    return Engine::Current().input().up[KeyIndex(key)];
}
bool Input::GetMouseButton(int b) {
    return b == 0 && Engine::Current().input().pointerHeld;
}
bool Input::GetMouseButtonDown(int b) {
    return b == 0 && Engine::Current().input().pointerDown;
}
bool Input::GetMouseButtonUp(int b) {
    return b == 0 && Engine::Current().input().pointerUp;
}
Vector2 Input::mousePosition() {
    return Engine::Current().input().pointer;
}
bool Input::PointerHeld(int pointer) {
    return pointer >= 0 && pointer < kPointerCount &&
           Engine::Current().input().pointers[static_cast<std::size_t>(pointer)].held;
}
Vector2 Input::PointerPosition(int pointer) {
    // A number outside the range gives a default position instead of reading past the array.
    if (pointer < 0 || pointer >= kPointerCount) return {};
    return Engine::Current().input().pointers[static_cast<std::size_t>(pointer)].position;
}
float Input::mouseScrollDelta() {
    return Engine::Current().input().wheel;
}
bool Input::GetBackPressed() {
    return Engine::Current().input().back;
}
void Input::Inject(const InputEvent& event) {
    Engine::Current().input().injected.push_back(event);
}
void Input::InjectText(std::string_view utf8) {
    AppendTextEvents(utf8, Engine::Current().input().injected);
}

}  // namespace lanesmith::engine
