#pragma once
// Timed routines as C++20 coroutines.
//
// Model: a Routine is a lazily started coroutine. Component::StartRoutine hands it to the
// engine's scheduler, which runs it at once up to its first wait and owns it from then on.
// The scheduler resumes it once its wait is over, in the frame order of the engine:
//   Wait::NextFrame(), Wait::Seconds(s), Wait::SecondsRealtime(s), Wait::Until(pred)
//       resume after Update, at step 4 of a later frame (never the frame they began in);
//   Wait::EndOfFrame() resumes after rendering, at step 7 (the current frame's step 7 when
//       waited before it, else the next frame's).
// `co_await OtherRoutine()` runs the nested routine at once and resumes the caller in the
// same moment the nested one returns. A routine dies when it returns, when stopped, or when
// its owner is deactivated or destroyed; a dead routine's frame, nested frames included,
// is freed at once. Frames come from a pooled allocator, so starting a routine in play does
// not allocate once the pool is warm.
//
// A routine captures `this` only when `this` owns it; parameters are taken by value.
//
// Compiler hazard (g++ 12): temporaries with non-trivial destructors inside a co_await
// expression may be destroyed twice. Keep such a wait in a named local first:
//     auto ready = Wait::Until([this] { return IsReady(); });
//     co_await ready;
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>

#include "platform/engine/StdCompat.h"

namespace lanesmith::engine {

class Component;
struct RoutineTask;

// Pooled storage for coroutine frames (size classes, never returned to the system).
class RoutinePool {
public:
    static void* Allocate(std::size_t size);
    static void Free(void* p, std::size_t size) noexcept;
};

class Routine {
public:
    struct promise_type {
        RoutineTask* task = nullptr;
        std::coroutine_handle<> continuation;  // the routine that awaits this one

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        static void* operator new(std::size_t size) { return RoutinePool::Allocate(size); }
        static void operator delete(void* p, std::size_t size) noexcept {
            RoutinePool::Free(p, size);
        }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool valid() const { return static_cast<bool>(handle_); }
    bool done() const { return !handle_ || handle_.done(); }
    Handle Release() { return std::exchange(handle_, {}); }

    // Awaiting a routine runs it as a nested step of the awaiting one.
    bool await_ready() const noexcept { return done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume() const noexcept {}

private:
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// Identifies a running routine; stale handles are ignored.
struct RoutineHandle {
    std::uint32_t slot = 0;
    std::uint32_t generation = 0;
    explicit operator bool() const { return generation != 0; }
};

enum class WaitKind : std::uint8_t { None, NextFrame, EndOfFrame, Seconds, SecondsRealtime, Until };

// An awaitable wait. Wait objects are plain values, cheap to copy and to cache.
struct WaitFor {
    WaitKind kind = WaitKind::NextFrame;
    double seconds = 0;
    // Handed to the scheduler as the routine suspends (cached waits carry none).
    mutable std::function<bool()> predicate;

    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

namespace Wait {
inline WaitFor NextFrame() {
    return {WaitKind::NextFrame, 0, {}};
}
inline WaitFor EndOfFrame() {
    return {WaitKind::EndOfFrame, 0, {}};
}
inline WaitFor Seconds(double s) {
    return {WaitKind::Seconds, s, {}};
}
inline WaitFor SecondsRealtime(double s) {
    return {WaitKind::SecondsRealtime, s, {}};
}
inline WaitFor Until(std::function<bool()> predicate) {
    return {WaitKind::Until, 0, std::move(predicate)};
}
}  // namespace Wait

}  // namespace lanesmith::engine
