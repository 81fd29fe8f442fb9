#pragma once
// Owns the running routines of one engine and resumes them at the two points of the frame
// described in Routine.h. Tasks live in slots that are reused; a handle names a slot and
// the generation it was issued for, so a stale handle stops nothing.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/Routine.h"
#include "platform/engine/StdCompat.h"

namespace lanesmith::engine {

class Component;

struct RoutineTask {
    Component* owner = nullptr;
    Routine::Handle root;
    std::coroutine_handle<> leaf;  // the innermost routine, suspended at `wait`
    WaitKind wait = WaitKind::None;
    double target = 0;
    std::function<bool()> predicate;
    int frameRegistered = 0;
    std::uint64_t stamp = 0;
    std::uint32_t generation = 0;
    bool running = false;
    bool stopRequested = false;
    bool finished = false;
    bool failed = false;
};

class RoutineScheduler {
public:
    struct Clock {
        std::function<int()> frame;
        std::function<double()> scaledTime;
        std::function<double()> realTime;
    };
    explicit RoutineScheduler(Clock clock);
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    RoutineHandle Start(Component* owner, Routine routine);
    void Stop(RoutineHandle handle);
    void StopAllOf(Component* owner);
    void StopAll();

    // Step 4 of the frame: next-frame, timed and predicate waits.
    void ResumeTimed();
    // Step 7 of the frame: end-of-frame waits.
    void ResumeEndOfFrame();

    // Called by a wait as its routine suspends.
    void RegisterWait(RoutineTask& task, std::coroutine_handle<> leaf, const WaitFor& wait);
    std::size_t runningCount() const { return active_.size() - deadInActive_; }

private:
    void Resume(std::uint32_t slot);
    void Retire(std::uint32_t slot);
    void CompactActive();

    Clock clock_;
    std::vector<std::unique_ptr<RoutineTask>> slots_;
    std::vector<std::uint32_t> freeSlots_;
    std::vector<std::uint32_t> retiredSlots_;
    std::vector<std::uint32_t> active_;  // in start order; retired slots are swept later
    std::size_t deadInActive_ = 0;
    std::uint64_t stamp_ = 1;
    int walking_ = 0;
};

}  // namespace lanesmith::engine
