// Tips typed on the forge panel: one piece per wait, one tip at a time, and again after the
// panel was hidden in the middle of one.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "forge/PanelAlchemy_RandomTips.h"
#include "platform/engine/Object.h"
#include "platform/engine/Random.h"
#include "platform/gui/Text.h"
#include "support/EngineHarness.h"

namespace lanesmith {
namespace {

using testing::EngineHarness;

// The harness is a member, so it exists before the constructor body creates the first object.
struct Tips {
    Tips() {
        object = engine::Object::Create("Panel");
        tips = object->AddComponent<PanelAlchemy_RandomTips>();
        tips->text_tip = engine::Object::Create("Tip", object)->AddComponent<engine::Text>();
        tips->tips = {"Hit <color=red>hard</color>!", "Forge on."};
        // At 60 frames a second this is one piece about every six frames.
        tips->updateRate = 0.1f;
        tips->cooldown = 5;
    }
    // Returns a reference to the live text, so a test has to copy it before stepping in order to
    // compare old with new.
    const std::string& Shown() const { return tips->text_tip->text(); }
    EngineHarness h;
    engine::Object* object = nullptr;
    PanelAlchemy_RandomTips* tips = nullptr;
};

TEST(RandomTips, TypesOnePieceAtATimeAndAColourTagWhole) {
    Tips t;
    engine::Random::Script({0});  // the first tip
    t.h.Step();
    EXPECT_EQ(t.Shown(), "");
    t.h.Step();  // the countdown starts at 0: the second frame starts a tip
    EXPECT_EQ(t.Shown(), "H");
    EXPECT_TRUE(t.tips->IsTyping());
    const std::vector<std::string> expected = {"H",
                                               "Hi",
                                               "Hit",
                                               "Hit ",
                                               "Hit <color=red>",
                                               "Hit <color=red>h",
                                               "Hit <color=red>ha",
                                               "Hit <color=red>har",
                                               "Hit <color=red>hard",
                                               "Hit <color=red>hard</color>",
                                               "Hit <color=red>hard</color>!"};
    std::vector<std::string> typed = {t.Shown()};
    // Records the text only when it changes. The limit of 30 frames is five times the wait between
    // pieces, so stalled typing fails the test instead of looping forever.
    while (typed.size() < expected.size()) {
        const std::string before = t.Shown();
        ASSERT_TRUE(t.h.StepUntil([&] { return t.Shown() != before; }, 30));
        typed.push_back(t.Shown());
    }
    EXPECT_EQ(typed, expected);
    // Eight frames are longer than one wait of 0.1 seconds, enough for the typing to end after its
    // last piece.
    t.h.Step(8);
    EXPECT_FALSE(t.tips->IsTyping());
    // With two tips, 0.9 picks the second, the one starting with F.
    engine::Random::Script({0.9f});
    t.h.AdvanceSeconds(5);
    EXPECT_EQ(t.Shown().substr(0, 1), "F") << "the next tip starts after the cooldown";
}

TEST(RandomTips, NoSecondTipStartsWhileOneIsTyped) {
    Tips t;
    t.tips->cooldown = 0.05f;  // far shorter than the typing
    engine::Random::Script({0});
    t.h.Step(2);
    std::string before = t.Shown();
    for (int frame = 0; frame < 60; ++frame) {
        t.h.Step();
        // The new text must begin with the whole previous one. A second tip starting early would
        // replace it with a shorter text and break this.
        EXPECT_EQ(t.Shown().compare(0, before.size(), before), 0)
            << "\"" << t.Shown() << "\" does not continue \"" << before << "\"";
        before = t.Shown();
    }
    // Without this check, a text that never grew would pass the loop as well.
    EXPECT_GT(before.size(), 10u);
}

TEST(RandomTips, HiddenMidTipTheyStartAgainWhenShown) {
    Tips t;
    engine::Random::Script({0});
    // The tip starts in the second frame, so after three it is under way when the panel is hidden.
    t.h.Step(3);
    t.object->SetActive(false);
    EXPECT_FALSE(t.tips->IsTyping());
    t.object->SetActive(true);
    engine::Random::Script({0.9f});
    // Slightly more than the cooldown of 5 seconds, which leaves a few frames for the new tip to
    // begin.
    t.h.AdvanceSeconds(5.2);
    EXPECT_EQ(t.Shown().substr(0, 1), "F");
}

TEST(RandomTips, AfterCloseTipNoneStarts) {
    Tips t;
    t.h.Step(3);
    t.tips->CloseTip();
    const std::string shown = t.Shown();
    // More than two full cooldowns, so a tip that was merely delayed would show up. The text
    // already typed stays as it was.
    t.h.AdvanceSeconds(12);
    EXPECT_EQ(t.Shown(), shown);
}

}  // namespace
}  // namespace lanesmith
