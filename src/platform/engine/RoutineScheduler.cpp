/*
 * Runs routines as tasks kept in reusable slots. Start fills a slot, lists it in active_ and runs
 * the first step; each co_await on a wait ends in RegisterWait, which records what the task waits
 * for, and ResumeTimed or ResumeEndOfFrame later passes it to Resume. Retire frees the coroutine
 * frames when a routine ends, fails or is stopped. While walking_ is above zero, active_ may grow
 * but is not compacted, so the loops can go by index.
 */
#include "platform/engine/RoutineScheduler.h"

#include <cassert>

#include "platform/engine/Component.h"
#include "platform/engine/Config.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace lanesmith::engine {

// Set while a task's coroutine runs, so that waits know whom they belong to.
static RoutineScheduler* activeScheduler = nullptr;

RoutineScheduler::RoutineScheduler(Clock clock) : clock_(std::move(clock)) {
    slots_.reserve(256);
    active_.reserve(256);
    freeSlots_.reserve(256);
    retiredSlots_.reserve(256);
}

RoutineScheduler::~RoutineScheduler() {
    StopAll();
}

// Returns an empty handle for a routine that is empty or already done. The handle may be stale on
// return: if the first step finishes the routine, Retire has already raised the slot's generation,
// say from 5 to 6, and Stop then ignores the handle.
RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine) {
    if (!routine.valid() || routine.done()) return {};
    std::uint32_t slot;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(slots_.size());
        slots_.push_back(std::make_unique<RoutineTask>());
    }
    RoutineTask& task = *slots_[slot];
    // Read before the reset below wipes it; counting on from it keeps handles to the slot's
    // earlier routines invalid.
    const std::uint32_t generation = task.generation + 1;
    task = RoutineTask{};
    task.generation = generation;
    task.owner = owner;
    task.root = routine.Release();
    task.root.promise().task = &task;
    task.leaf = task.root;
    active_.push_back(slot);
    // Counted before the first step, because Retire takes it back and may do so within Resume.
    if (owner) ++owner->runningRoutines_;
    const RoutineHandle handle{slot, generation};
    Resume(slot);  // the first step runs inside the start call
    return handle;
}

void RoutineScheduler::Resume(std::uint32_t slot) {
    // This reference survives routines started during the step: slots_ may grow, but each task has
    // its own allocation.
    RoutineTask& task = *slots_[slot];
    // Steps nest when a routine starts another, so the outer value is put back afterwards.
    RoutineScheduler* outer = activeScheduler;
    activeScheduler = this;
    task.wait = WaitKind::None;
    task.running = true;
    task.leaf.resume();
    task.running = false;
    activeScheduler = outer;
    if (task.finished || task.stopRequested) Retire(slot);
}

// Safe to call twice, as a cleared root returns early. The task's fields are emptied before the
// frame is destroyed, so a destructor in that frame that calls Stop finds nothing left to retire.
void RoutineScheduler::Retire(std::uint32_t slot) {
    RoutineTask& task = *slots_[slot];
    if (!task.root) return;
    if (task.running) {  // stopping itself: finish once it suspends
        task.stopRequested = true;
        return;
    }
    Routine::Handle root = task.root;
    task.root = {};
    task.leaf = {};
    task.predicate = nullptr;
    task.wait = WaitKind::None;
    if (task.owner) --task.owner->runningRoutines_;
    task.owner = nullptr;
    // Destroying the root frame destroys the nested routines it is awaiting.
    root.destroy();
    ++task.generation;
    // The slot is reused only after the active list no longer names it.
    retiredSlots_.push_back(slot);
    ++deadInActive_;
    if (walking_ == 0) CompactActive();
}

// Dead slots leave active_ before they become free. Otherwise a reused slot could be listed twice
// and its routine visited twice in one pass.
void RoutineScheduler::CompactActive() {
    if (deadInActive_ == 0) return;
    std::erase_if(active_, [this](std::uint32_t s) { return !slots_[s]->root; });
    freeSlots_.insert(freeSlots_.end(), retiredSlots_.begin(), retiredSlots_.end());
    retiredSlots_.clear();
    deadInActive_ = 0;
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    if (!handle || handle.slot >= slots_.size()) return;
    RoutineTask& task = *slots_[handle.slot];
    if (task.generation != handle.generation || !task.root) return;
    Retire(handle.slot);
}

void RoutineScheduler::StopAllOf(Component* owner) {
    ++walking_;
    // The size is read anew each time, so routines started by destructors along the way are
    // reached too.
    for (std::size_t i = 0; i < active_.size(); ++i) {
        const std::uint32_t slot = active_[i];
        if (slots_[slot]->root && slots_[slot]->owner == owner) Retire(slot);
    }
    if (--walking_ == 0) CompactActive();
}

void RoutineScheduler::StopAll() {
    ++walking_;
    for (std::size_t i = 0; i < active_.size(); ++i) {
        RoutineTask& task = *slots_[active_[i]];
        task.running = false;
        Retire(active_[i]);
    }
    if (--walking_ == 0) CompactActive();
}

void RoutineScheduler::RegisterWait(RoutineTask& task, std::coroutine_handle<> leaf,
                                    const WaitFor& wait) {
    // The innermost waiting coroutine, which may be nested; Resume continues there, not at the
    // root.
    task.leaf = leaf;
    task.wait = wait.kind;
    task.frameRegistered = clock_.frame();
    task.stamp = stamp_;
    switch (wait.kind) {
        case WaitKind::Seconds:
            task.target = clock_.scaledTime() + wait.seconds;
            break;
        case WaitKind::SecondsRealtime:
            task.target = clock_.realTime() + wait.seconds;
            break;
        case WaitKind::Until:
            // The predicate is handed over, so an Until wait is good for one co_await only.
            task.predicate = std::move(wait.predicate);
            break;
        default:
            break;
    }
}

// Timed waits compare with a little slack, so that a wait of 0.5 s is over in the frame in
// which the summed frame steps reach 0.5 despite rounding.
static constexpr double kTimeSlack = 1e-7;

void RoutineScheduler::ResumeTimed() {
    ++walking_;
    const int frame = clock_.frame();
    const std::size_t count = active_.size();
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t slot = active_[i];
        RoutineTask& task = *slots_[slot];
        // A wait begun in this frame is not looked at until a later one, even Seconds(0).
        if (!task.root || task.frameRegistered >= frame) continue;
        bool ready = false;
        switch (task.wait) {
            case WaitKind::NextFrame:
                ready = true;
                break;
            case WaitKind::Seconds:
                ready = clock_.scaledTime() + kTimeSlack >= task.target;
                break;
            case WaitKind::SecondsRealtime:
                ready = clock_.realTime() + kTimeSlack >= task.target;
                break;
            case WaitKind::Until:
                ready = task.predicate && task.predicate();
                break;
            default:
                break;
        }
        // The predicate is outside code and may have ended this routine, so root is checked again.
        if (ready && task.root) {
            task.predicate = nullptr;
            Resume(slot);
        }
    }
    if (--walking_ == 0) CompactActive();
}

void RoutineScheduler::ResumeEndOfFrame() {
    ++walking_;
    // Waits registered during this pass carry the new stamp and fail the test below. If stamp_
    // goes from 7 to 8, waits stamped 7 resume now and those stamped 8 wait for the next pass.
    const std::uint64_t now = ++stamp_;
    const std::size_t count = active_.size();
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t slot = active_[i];
        RoutineTask& task = *slots_[slot];
        if (task.root && task.wait == WaitKind::EndOfFrame && task.stamp < now) Resume(slot);
    }
    if (--walking_ == 0) CompactActive();
}

// Routine's promise and the waits it awaits.

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    promise_type& p = h.promise();
    // A nested routine passes control straight to its awaiter. After a failure no awaiter is
    // resumed: the whole task is marked finished, and Resume retires it from the root.
    if (p.continuation && !(p.task && p.task->failed)) return p.continuation;
    if (p.task && !p.continuation) p.task->finished = true;
    if (p.task && p.task->failed) p.task->finished = true;
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
    std::string what = "unknown exception";
    try {
        // Rethrown only to learn its type; the exception does not travel on to the awaiting
        // routine.
        throw;
    } catch (const ConfigError& e) {
        what = e.what();
        if (Engine::HasCurrent()) Engine::Current().StopForBadData(std::current_exception());
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    Log::Error("A routine ended with an exception: " + what);
    if (task) task->failed = true;
}

std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
    promise_type& child = handle_.promise();
    // The child shares its parent's task, so waits inside it are recorded there and stopping the
    // task ends both.
    child.task = parent.promise().task;
    child.continuation = parent;
    if (child.task) child.task->leaf = handle_;
    return handle_;
}

// A wait knows no scheduler: the task comes from the promise, and activeScheduler is set by Resume
// for the length of the step.
void WaitFor::await_suspend(Routine::Handle h) const {
    RoutineTask* task = h.promise().task;
    assert(task && activeScheduler &&
           "co_await a wait only inside a routine started with StartRoutine");
    activeScheduler->RegisterWait(*task, h, *this);
}

}  // namespace lanesmith::engine
