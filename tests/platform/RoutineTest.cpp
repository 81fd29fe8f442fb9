/*
 * Pins down when coroutine routines started on a component resume within the engine's frame, and
 * what ends them. A test builds an EngineHarness, creates an object with a component, starts a
 * small coroutine on it and steps the harness a set number of frames. The coroutines leave their
 * trace in a component or in an integer passed by pointer, and the test compares that trace with
 * the expected frames or counts. Nothing past a routine's first wait runs until the harness is
 * stepped.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Config.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "support/EngineHarness.h"

namespace lanesmith::engine {
namespace {

using testing::EngineHarness;

// Records what happens, with the frame number, so tests can check the frame order.
struct Recorder : Component {
    // Entries read "what@frame" in the order they happened, so one vector comparison checks both
    // order and frame.
    std::vector<std::string> events;
    void Note(const std::string& what) {
        events.push_back(what + "@" + std::to_string(Time::frameCount()));
    }
    // These two notes mark the phases of a frame, so a resume can be placed between or after them.
    // SetEnabled(false) silences them while the routines keep running.
    void Update(float) override { Note("update"); }
    void LateUpdate(float) override { Note("late"); }
};

Routine WaitNextFrame(Recorder* r) {
    r->Note("begin");
    co_await Wait::NextFrame();
    r->Note("next");
}

Routine WaitEndOfFrame(Recorder* r) {
    r->Note("begin");
    co_await Wait::EndOfFrame();
    r->Note("eof");
    co_await Wait::EndOfFrame();
    r->Note("eof");
}

TEST(Routine, FirstStepRunsInsideTheStartCall) {
    EngineHarness h;
    auto* r = Object::Create("o")->AddComponent<Recorder>();
    r->StartRoutine(WaitNextFrame(r));
    ASSERT_EQ(r->events.size(), 1u);
    EXPECT_EQ(r->events[0], "begin@0");
}

TEST(Routine, NextFrameResumesAfterUpdateOfTheFollowingFrame) {
    EngineHarness h;
    auto* r = Object::Create("o")->AddComponent<Recorder>();
    r->StartRoutine(WaitNextFrame(r));
    // Runs frames 0 and 1. The wait begun before frame 0 skips that frame and ends in frame 1,
    // between its Update and its LateUpdate.
    h.Step(2);
    EXPECT_EQ(r->events, (std::vector<std::string>{"begin@0", "update@0", "late@0", "update@1",
                                                   "next@1", "late@1"}));
}

TEST(Routine, EndOfFrameResumesAfterLateUpdateOncePerFrame) {
    EngineHarness h;
    auto* r = Object::Create("o")->AddComponent<Recorder>();
    r->StartRoutine(WaitEndOfFrame(r));
    // Unlike NextFrame, a wait begun before frame 0 already ends in frame 0. The second wait
    // begins at the end of frame 0 and must hold until frame 1: a resume in the same pass would
    // give eof@0 twice.
    h.Step(2);
    EXPECT_EQ(r->events, (std::vector<std::string>{"begin@0", "update@0", "late@0", "eof@0",
                                                   "update@1", "late@1", "eof@1"}));
}

Routine Child(Recorder* r) {
    r->Note("child-begin");
    co_await Wait::NextFrame();
    r->Note("child-end");
}

Routine Parent(Recorder* r) {
    r->Note("parent-begin");
    co_await Child(r);
    r->Note("parent-after-child");
    co_await Wait::NextFrame();
    r->Note("parent-end");
}

TEST(Routine, NestedRoutineRunsToItsEndBeforeTheCallerGoesOn) {
    EngineHarness h;
    auto* r = Object::Create("o")->AddComponent<Recorder>();
    r->SetEnabled(false);  // keep update noise out of the log
    r->StartRoutine(Parent(r));
    // Child waits from frame 0 to frame 1 and Parent goes on in that same frame, so nesting costs
    // no extra frame. Parent's own wait then lasts from frame 1 to frame 2.
    h.Step(3);
    EXPECT_EQ(r->events, (std::vector<std::string>{"parent-begin@0", "child-begin@0", "child-end@1",
                                                   "parent-after-child@1", "parent-end@2"}));
}

Routine WaitSeconds(Recorder* r, double seconds) {
    co_await Wait::Seconds(seconds);
    r->Note("done");
}

TEST(Routine, TimedWaitResumesInTheFirstFrameWhoseTimeHasPassedIt) {
    EngineHarness h;  // 1/60 s per frame
    auto* r = Object::Create("o")->AddComponent<Recorder>();
    r->SetEnabled(false);
    h.Step(1);  // frame 0 ran: time = 1/60
    const double start = Time::time();
    r->StartRoutine(WaitSeconds(r, 0.5));
    // Stepping stops at the first event, so the time read below is still that of the frame in
    // which the wait ended.
    h.StepUntil([&] { return !r->events.empty(); }, 100);
    ASSERT_EQ(r->events.size(), 1u);
    // Started between frames 0 and 1: frames 1..30 add 30 steps of 1/60 s, which reach
    // exactly 0.5 s despite rounding, so the wait ends in frame 30.
    EXPECT_EQ(r->events[0], "done@30");
    EXPECT_NEAR(Time::time() - start, 0.5, 1e-6);
}

Routine WaitRealtime(Recorder* r, double seconds) {
    co_await Wait::SecondsRealtime(seconds);
    r->Note("real");
}

TEST(Routine, TimeScaleZeroHoldsScaledWaitsButNotRealtimeOnes) {
    EngineHarness h;
    auto* r = Object::Create("o")->AddComponent<Recorder>();
    r->SetEnabled(false);
    Time::SetTimeScale(0);
    r->StartRoutine(WaitSeconds(r, 0.1));
    r->StartRoutine(WaitRealtime(r, 0.1));
    // At scale 0 scaled time stands still, so a second of frames ends only the realtime wait. Back
    // at scale 1, another 0.2 s covers the 0.1 s that the scaled wait still needs in full.
    h.AdvanceSeconds(1.0);
    ASSERT_EQ(r->events.size(), 1u);
    EXPECT_EQ(r->events[0].substr(0, 4), "real");
    Time::SetTimeScale(1);
    h.AdvanceSeconds(0.2);
    ASSERT_EQ(r->events.size(), 2u);
    EXPECT_EQ(r->events[1].substr(0, 4), "done");
}

Routine WaitUntilFlag(Recorder* r, const bool* flag) {
    // The lambda holds a copy of the pointer, not of the bool, so each check sees the current
    // value. The bool has to outlive the wait.
    auto raised = Wait::Until([flag] { return *flag; });
    co_await raised;
    r->Note("until");
}

TEST(Routine, UntilResumesOnceThePredicateHolds) {
    EngineHarness h;
    auto* r = Object::Create("o")->AddComponent<Recorder>();
    r->SetEnabled(false);
    bool flag = false;
    r->StartRoutine(WaitUntilFlag(r, &flag));
    h.Step(5);
    EXPECT_TRUE(r->events.empty());
    flag = true;
    h.Step(1);
    EXPECT_EQ(r->events.size(), 1u);
}

// Counts one tick inside StartRoutine and one for each later resume. It has no end of its own, so
// only its owner or a stop can end it.
Routine Forever(int* ticks) {
    for (;;) {
        ++*ticks;
        co_await Wait::NextFrame();
    }
}

TEST(Routine, DeactivatingOrDestroyingTheOwnerEndsItsRoutines) {
    EngineHarness h;
    Object* parent = Object::Create("parent");
    auto* onChild = Object::Create("child", parent)->AddComponent<Recorder>();
    int ticks = 0;
    onChild->StartRoutine(Forever(&ticks));
    h.Step(3);  // a wait begun before frame 0 ends in frame 1 at the earliest
    // One tick at the start, none in frame 0, one each in frames 1 and 2.
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(h.engine().routines().runningCount(), 1u);
    parent->SetActive(false);  // deactivating an ancestor deactivates the owner
    EXPECT_EQ(h.engine().routines().runningCount(), 0u);
    // Reactivating does not bring an ended routine back: three more frames leave ticks at 3.
    parent->SetActive(true);
    h.Step(3);
    EXPECT_EQ(ticks, 3);

    onChild->StartRoutine(Forever(&ticks));
    Object::Destroy(parent);
    EXPECT_EQ(h.engine().routines().runningCount(), 0u);
}

TEST(Routine, StopEndsOnlyTheNamedRoutineAndStaleHandlesAreIgnored) {
    EngineHarness h;
    auto* r = Object::Create("o")->AddComponent<Recorder>();
    int a = 0, b = 0;
    RoutineHandle ha = r->StartRoutine(Forever(&a));
    r->StartRoutine(Forever(&b));
    r->StopRoutine(ha);
    h.Step(3);
    // Stopped before frame 0, the first routine has only the tick from its start; the second adds
    // frames 1 and 2.
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 3);
    // The slot of the stopped routine is reused; the old handle must not stop the new one.
    int c = 0;
    r->StartRoutine(Forever(&c));
    r->StopRoutine(ha);
    h.Step(2);
    // One tick at the start, none in frame 3, one in frame 4. Had the old handle stopped it, c
    // would have stayed at 1.
    EXPECT_EQ(c, 2);
}

// A coroutine cannot be torn down while its body is executing, so after SetActive(false) Run still
// goes on to its next co_await. The third increment therefore happens and the fourth does not.
struct SelfStopper : Component {
    RoutineHandle handle;
    int steps = 0;
    Routine Run() {
        ++steps;
        co_await Wait::NextFrame();
        ++steps;
        gameObject().SetActive(false);  // ends this very routine while it runs
        ++steps;
        co_await Wait::NextFrame();
        ++steps;
    }
};

TEST(Routine, ARoutineThatDeactivatesItsOwnerEndsAtItsNextWait) {
    EngineHarness h;
    auto* s = Object::Create("o")->AddComponent<SelfStopper>();
    s->handle = s->StartRoutine(s->Run());
    h.Step(3);
    EXPECT_EQ(s->steps, 3);
    EXPECT_EQ(h.engine().routines().runningCount(), 0u);
}

TEST(Routine, StartingOnAnInactiveObjectDoesNothing) {
    EngineHarness h;
    Object* o = Object::Create("o");
    auto* r = o->AddComponent<Recorder>();
    o->SetActive(false);
    int ticks = 0;
    // The handle tests false when nothing was started. Forever was still called here, so ticks at
    // 0 also shows that calling a routine function runs none of its body.
    EXPECT_FALSE(r->StartRoutine(Forever(&ticks)));
    EXPECT_EQ(ticks, 0);
}

Routine Throws(int* reached) {
    ++*reached;
    co_await Wait::NextFrame();
    throw std::runtime_error("boom");
}

TEST(Routine, AnExceptionEndsTheRoutineAndIsLogged) {
    EngineHarness h;
    auto* r = Object::Create("o")->AddComponent<Recorder>();
    int reached = 0;
    r->StartRoutine(Throws(&reached));
    h.Step(3);
    EXPECT_EQ(reached, 1);
    EXPECT_EQ(h.engine().routines().runningCount(), 0u);
    EXPECT_FALSE(h.engine().quitRequested()) << "any other failure plays on";
}

Routine ReadsBadConfiguration() {
    co_await Wait::NextFrame();
    throw ConfigError("settings.json: DisplayAds.DA_reload is not a number");
}

// Bad configuration met in a routine ends the run, as it would before the start, rather
// than leaving a start that waits forever for the routine.
TEST(Routine, BadConfigurationEndsTheRunWithItsError) {
    EngineHarness h;
    // The wait puts the throw inside frame 1, during a Step, rather than in the StartRoutine call.
    Object::Create("o")->AddComponent<Recorder>()->StartRoutine(ReadsBadConfiguration());
    h.Step(2);
    EXPECT_TRUE(h.engine().quitRequested());
    // Step lets no exception out; the engine keeps the error and throws it here with its own type,
    // so the caller can still tell it from other failures.
    EXPECT_THROW(h.engine().RethrowBadData(), ConfigError);
}

}  // namespace
}  // namespace lanesmith::engine
