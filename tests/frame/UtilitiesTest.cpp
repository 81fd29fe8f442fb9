/*
 * Covers small helpers: an event with subscriptions, shared timed waits, an on-screen log opened
 * by a double touch, and a guarded way to show or hide objects. The log tests send messages
 * through the engine's log and look for them in the text the helper builds up. Each of them calls
 * Make first, because its flag decides whether the log captures at all.
 */
#include <gtest/gtest.h>

#include <thread>

#include "frame/ExtensionClass.h"
#include "frame/HelperLog.h"
#include "frame/HelperLogPicker.h"
#include "frame/OnAction.h"
#include "frame/RoutineUtils.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "support/EngineHarness.h"

namespace lanesmith {
namespace {

using engine::Object;
using testing::EngineHarness;

TEST(OnAction, ListenersRunInSubscriptionOrderAndSurviveChangesDuringTheWalk) {
    OnAction<int> event;
    std::vector<std::string> calls;
    // Declared ahead and captured by reference, since the first listener needs an id that is only
    // known after its own subscription.
    SubscriptionId second = 0;
    event.Subscribe([&](int v) {
        calls.push_back("first " + std::to_string(v));
        event.Unsubscribe(second);                               // removed mid-walk
        event.Subscribe([&](int) { calls.push_back("late"); });  // added mid-walk
    });
    second = event.Subscribe([&](int) { calls.push_back("second"); });
    event.Invoke(1);
    // A removal takes effect within the running walk, while an addition waits for a later one, so
    // neither "second" nor "late" appears.
    EXPECT_EQ(calls, (std::vector<std::string>{"first 1"}));
    calls.clear();
    event.Clear();
    EXPECT_FALSE(event.HasListeners());
    event.Invoke(2);  // no listeners: nothing happens
    EXPECT_TRUE(calls.empty());
}

TEST(OnAction, AScopedSubscriptionUnsubscribesWhenItGoesAway) {
    OnAction<> event;
    int calls = 0;
    {
        // The subscription ends with this block, so the second Invoke leaves the count at 1.
        ScopedSubscription sub(event, [&] { ++calls; });
        event.Invoke();
    }
    event.Invoke();
    EXPECT_EQ(calls, 1);
}

TEST(Yielder, TimeWaitsAreSharedPerDuration) {
    const auto& a = RoutineUtils::Yielder::GetTimeYielder(0.5f);
    const auto& b = RoutineUtils::Yielder::GetTimeYielder(0.5f);
    const auto& c = RoutineUtils::Yielder::GetTimeYielder(0.25f);
    // Comparing addresses shows that equal durations share one stored wait, not just equal values.
    EXPECT_EQ(&a, &b);
    EXPECT_NE(&a, &c);
    EXPECT_DOUBLE_EQ(c.seconds, 0.25);
}

struct HelperLogTest : ::testing::Test {
    EngineHarness h;
    Object* panel = nullptr;
    HelperLog* log = nullptr;
    HelperLogPicker* picker = nullptr;
    void Make(bool active) {
        Object* o = Object::Create("helper");
        // Takes index 0, so the tests can check GetChild(0) apart from the panel.
        Object::Create("first child", o);
        panel = Object::Create("panel", o);
        panel->SetActive(false);
        log = o->AddComponent<HelperLog>(active);
        log->logPanel = panel;
        log->Init();
        picker = Object::Create("picker")->AddComponent<HelperLogPicker>();
        picker->doubleClickTime = 0.3f;
        // Lets the picker's Start run before the log is assigned by hand.
        h.AdvanceSeconds(1.0);
        picker->log = log;  // its Start looked for a HelperSystem, and there is none here
    }
};

TEST_F(HelperLogTest, LinesCarryTheirColourAndTime) {
    Make(true);
    engine::Log::Info("hello");
    engine::Log::Warning("careful");
    engine::Log::Error("broken", "trace");
    // A reference to the live text, read after all three messages have been logged.
    const std::string& b = log->builder;
    EXPECT_NE(b.find("<color=white>["), std::string::npos);
    EXPECT_NE(b.find("]hello</color>"), std::string::npos);
    EXPECT_NE(b.find("<color=yellow>["), std::string::npos);
    EXPECT_NE(b.find("]broken - e : trace</color>"), std::string::npos);
    EXPECT_TRUE(log->gameObject().GetChild(0)->activeSelf());
}

TEST_F(HelperLogTest, MessagesFromOtherThreadsArriveOnTheMainThread) {
    Make(true);
    // Joining first means the message has certainly been sent, so its absence before the step
    // shows queueing and not bad timing.
    std::thread([] { engine::Log::Info("from a worker"); }).join();
    EXPECT_EQ(log->builder.find("from a worker"), std::string::npos);
    h.Step();
    EXPECT_NE(log->builder.find("from a worker"), std::string::npos);
}

TEST_F(HelperLogTest, AnInactiveLogCapturesNothingAndCannotBeShown) {
    Make(false);
    engine::Log::Info("hello");
    EXPECT_TRUE(log->builder.empty());
    EXPECT_FALSE(log->gameObject().GetChild(0)->activeSelf());
    picker->OnTouchDown();
    // 0.1 s is inside the 0.3 s window, so with an active log these touches would open the panel.
    h.AdvanceSeconds(0.1);
    picker->OnTouchDown();
    EXPECT_FALSE(panel->activeSelf());
}

TEST_F(HelperLogTest, OnlyTouchesCloserThanTheDoubleClickTimeOpenThePanel) {
    Make(true);
    struct Case {
        double gap;
        bool opens;
    };
    // Against a window of 0.3 s, a gap of 0.2 s opens the panel and one of 0.4 s does not.
    for (Case c : {Case{0.2, true}, Case{0.4, false}}) {
        panel->SetActive(false);
        picker->OnTouchDown();
        h.AdvanceSeconds(c.gap);
        picker->OnTouchDown();
        EXPECT_EQ(panel->activeSelf(), c.opens) << c.gap;
        // Keeps the last touch of this case from pairing with the first touch of the next.
        h.AdvanceSeconds(1.0);
    }
}

struct EnableCounter : engine::Component {
    int enables = 0, disables = 0;
    void OnEnable() override { ++enables; }
    void OnDisable() override { ++disables; }
};

TEST(ExtensionClass, SetActiveSelfTouchesOnlyObjectsInAnotherState) {
    EngineHarness h;
    Object* o = Object::Create("o");
    auto* counter = o->AddComponent<EnableCounter>();
    SetActiveSelf(o, true);
    // Attaching to an active object already counted one enable; showing it again adds none.
    EXPECT_EQ(counter->enables, 1);
    SetActiveSelf(o, false);
    SetActiveSelf(o, false);
    EXPECT_EQ(counter->disables, 1);
    SetActiveSelf(nullptr, true);  // no object: nothing to do
}

}  // namespace
}  // namespace lanesmith
