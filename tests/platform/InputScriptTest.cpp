/*
 * Checks the text format that scripts input for a run. Parse turns lines into events ordered by
 * frame, each tagged with the line it came from, or throws an InputScriptError; Load does the same
 * for a file. For playback a script is attached to an engine, whose steps then deliver the events
 * due in each frame, and a Probe component notes what the game can see through Input. Playback
 * goes by the engine's frame count, so steps taken before Attach matter.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/engine/Input.h"
#include "platform/engine/InputScript.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "support/EngineHarness.h"

namespace lanesmith::engine {
namespace {

using testing::EngineHarness;

TEST(InputScript, ReadsEveryKindOfEventInFrameOrder) {
    const InputScript script = InputScript::Parse(
        "# taps and keys\n"
        "at 5 key Escape\n"
        "\n"
        "at 2 click 360 640.5   # the middle\r\n"
        "  at 3\tdown 1 2\n"
        "at 3 move 3 4\n"
        "at 4 up 5 6\n"
        "at 6 keydown A\n"
        "at 7 keyup D\n"
        "at 7 wheel 300 700 -2.5\n"
        "at 8 pause\n"
        "at 9 resume\n");
    struct Expected {
        int frame;
        InputEventType type;
        Key key;
        Vector2 position;
        int line;
        float wheel = 0;
    };
    // click and key give two events each, both with the line they came from, so ten event lines
    // make twelve events.
    const std::vector<Expected> expected{
        {2, InputEventType::PointerDown, Key::Unknown, {360, 640.5f}, 4},
        {2, InputEventType::PointerUp, Key::Unknown, {360, 640.5f}, 4},
        {3, InputEventType::PointerDown, Key::Unknown, {1, 2}, 5},
        {3, InputEventType::PointerMove, Key::Unknown, {3, 4}, 6},
        {4, InputEventType::PointerUp, Key::Unknown, {5, 6}, 7},
        {5, InputEventType::KeyDown, Key::Escape, {}, 2},
        {5, InputEventType::KeyUp, Key::Escape, {}, 2},
        {6, InputEventType::KeyDown, Key::A, {}, 8},
        {7, InputEventType::KeyUp, Key::D, {}, 9},
        {7, InputEventType::Wheel, Key::Unknown, {300, 700}, 10, -2.5f},
        {8, InputEventType::Pause, Key::Unknown, {}, 11},
        {9, InputEventType::Resume, Key::Unknown, {}, 12},
    };
    // This has to stop the test, as the loop indexes events() by the expected count and would run
    // past the end of a shorter list.
    ASSERT_EQ(script.events().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const ScriptedEvent& e = script.events()[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(e.frame, expected[i].frame);
        EXPECT_EQ(e.event.type, expected[i].type);
        EXPECT_EQ(e.event.key, expected[i].key);
        EXPECT_EQ(e.event.position, expected[i].position);
        EXPECT_EQ(e.line, expected[i].line);
        EXPECT_EQ(e.event.wheel, expected[i].wheel);
    }
    EXPECT_EQ(script.lastFrame(), 9);
}

// A touch with one point uses finger 1 and with two points fingers 1 and 2; the other touch forms
// name their finger, and a plain click stays with the mouse.
TEST(InputScript, TouchesAreFingersOfTheirOwn) {
    const InputScript script = InputScript::Parse(
        "at 1 touch 180 1000\n"
        "at 2 touch 180 1000 540 990.5\n"
        "at 3 touchdown 3 360 900\n"
        "at 4 touchmove 3 360 700\n"
        "at 5 touchup 10 1 2\n"
        "at 6 click 5 5\n");
    struct Expected {
        int frame;
        InputEventType type;
        int finger;
        Vector2 position;
    };
    using T = InputEventType;
    const std::vector<Expected> expected{
        {1, T::PointerDown, 1, {180, 1000}},
        {1, T::PointerUp, 1, {180, 1000}},
        // Two fingers land before either lifts.
        {2, T::PointerDown, 1, {180, 1000}},
        {2, T::PointerDown, 2, {540, 990.5f}},
        {2, T::PointerUp, 1, {180, 1000}},
        {2, T::PointerUp, 2, {540, 990.5f}},
        {3, T::PointerDown, 3, {360, 900}},
        {4, T::PointerMove, 3, {360, 700}},
        {5, T::PointerUp, 10, {1, 2}},
        {6, T::PointerDown, kMouse, {5, 5}},
        {6, T::PointerUp, kMouse, {5, 5}},
    };
    ASSERT_EQ(script.events().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        const ScriptedEvent& e = script.events()[i];
        EXPECT_EQ(e.frame, expected[i].frame);
        EXPECT_EQ(e.event.type, expected[i].type);
        EXPECT_EQ(e.event.pointer, expected[i].finger);
        EXPECT_EQ(e.event.position, expected[i].position);
    }
}

// `text` is a whole script, `line` the line the error must name, counted from 1, and `says` a
// piece of the message.
struct BadLine {
    const char* text;
    int line;
    const char* says;
};

class InputScriptErrors : public ::testing::TestWithParam<BadLine> {};

TEST_P(InputScriptErrors, NameTheFileAndLine) {
    const BadLine& bad = GetParam();
    try {
        InputScript::Parse(bad.text, "taps.txt");
        FAIL() << "accepted: " << bad.text;
    } catch (const InputScriptError& e) {
        EXPECT_EQ(e.line(), bad.line);
        const std::string what = e.what();
        // rfind with position 0 can match at the very start and nowhere else, so this checks a
        // prefix such as "taps.txt:2: ".
        EXPECT_EQ(what.rfind("taps.txt:" + std::to_string(bad.line) + ": ", 0), 0u) << what;
        EXPECT_NE(what.find(bad.says), std::string::npos) << what;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, InputScriptErrors,
    ::testing::Values(
        BadLine{"click 1 2", 1, "starts with \"at FRAME\""},
        BadLine{"at 1 click 1 2\nat x click 1 2", 2, "whole number"},
        BadLine{"at -1 click 1 2", 1, "whole number"},
        BadLine{"at 1.5 click 1 2", 1, "whole number"},
        BadLine{"\n\nat 1 tap 1 2", 3, "unknown event \"tap\""},
        BadLine{"at 1 click 1", 1, "at FRAME click X Y"},
        BadLine{"at 1 click 1 2 3", 1, "at FRAME click X Y"},
        BadLine{"at 1 down one 2", 1, "two numbers"}, BadLine{"at 1 up 1 nan", 1, "two numbers"},
        BadLine{"at 1 key Q", 1, "unknown key \"Q\""},
        BadLine{"at 1 wheel 1 2", 1, "wheel X Y NOTCHES"},
        BadLine{"at 1 wheel 1 2 0", 1, "other than 0"}, BadLine{"at 1 key", 1, "at FRAME key NAME"},
        BadLine{"at 1 pause now", 1, "at FRAME pause"}, BadLine{"at 3", 1, "at FRAME EVENT"},
        BadLine{"at 1 text abc", 1, "at FRAME text"},
        BadLine{"at 1 text \"abc", 1, "at FRAME text"},
        BadLine{"at 1 text \"a\\q\"", 1, "at FRAME text"},
        BadLine{"at 1 text \"a\" b", 1, "at FRAME text"},
        BadLine{"at 1 touch 1", 1, "touch X1 Y1 X2 Y2"},
        BadLine{"at 1 touch 1 2 3", 1, "touch X Y"},
        BadLine{"at 1 touch 1 2 3 y", 1, "two numbers"},
        BadLine{"at 1 touchdown 0 1 2", 1, "from 1 to 10"},
        BadLine{"at 1 touchup 11 1 2", 1, "from 1 to 10"},
        BadLine{"at 1 touchmove 1 2", 1, "touchmove FINGER X Y"}));

TEST(InputScript, TextKeepsItsQuotedCharactersAndSplitsLongTextBetweenCharacters) {
    // Inside the quotes # is an ordinary character, and a backslash lets a quote or another
    // backslash stand for itself. The empty text of frame 2 gives no event.
    const InputScript script = InputScript::Parse(
        "at 1 text \"ann # \\\"x\\\\\"  # a comment after the quotes\n"
        "at 2 text \"\"\n"
        "at 3 text \"" +
        std::string(30, 'a') +
        "\xC3\xA9"
        "b\"\n"
        "at 4 key Tab\n");
    std::vector<std::pair<int, std::string>> typed;
    for (const ScriptedEvent& e : script.events())
        if (e.event.type == InputEventType::Text)
            typed.emplace_back(e.frame, std::string(e.event.typed()));
    // The é does not fit beside thirty letters in one event: it starts the next.
    const std::vector<std::pair<int, std::string>> expected{{1, "ann # \"x\\"},
                                                            {3, std::string(30, 'a')},
                                                            {3,
                                                             "\xC3\xA9"
                                                             "b"}};
    EXPECT_EQ(typed, expected);
    EXPECT_EQ(script.events().back().event.key, Key::Tab);
}

// Only a regular file up to 16 MiB is a script: a folder, a device or a huge file is refused
// and a huge one is read no further than its cap.
TEST(InputScript, WhatCannotBeAScriptIsRefusedWithTheReason) {
    testing::TempDir dir;
    const auto huge = dir.path() / "huge.txt";
    // The temporary stream closes at the end of this statement, so the text is written before the
    // file is resized. Its one line is valid, which leaves the size as the reason to refuse.
    std::ofstream(huge) << "at 1 click 10 20\n";
    std::filesystem::resize_file(huge, InputScript::kMaxBytes + 1);  // sparse: costs nothing
    // /dev/zero has no end to reach, so it has to be refused by its kind, not by its size.
    const std::pair<std::filesystem::path, const char*> refused[] = {
        {"/nonexistent/taps.txt", "No such file"},
        {dir.path(), "not a regular file"},
        {"/dev/zero", "not a regular file"},
        {huge, "larger than 16 MiB"},
    };
    for (const auto& [path, says] : refused) {
        SCOPED_TRACE(path);
        try {
            (void)InputScript::Load(path);
            ADD_FAILURE() << "accepted";
        } catch (const InputScriptError& e) {
            EXPECT_EQ(e.line(), 0);
            EXPECT_NE(std::string(e.what()).find(path.string()), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(says), std::string::npos) << e.what();
        }
    }
}

TEST(InputScript, LoadsAFile) {
    testing::TempDir dir;
    const auto file = dir.path() / "taps.txt";
    std::ofstream(file) << "at 1 click 10 20\n";
    EXPECT_EQ(InputScript::Load(file).events().size(), 2u);
}

// Records, each frame, what the game sees of the input.
struct Probe : Component {
    // Holds one entry for each frame in which something was seen: the frame number, a colon, then
    // what was seen.
    std::vector<std::string> seen;
    void Update(float) override {
        std::string s = std::to_string(Time::frameCount()) + ":";
        if (Input::GetMouseButtonDown(0)) s += "down";
        if (Input::GetMouseButtonUp(0)) s += "up";
        if (Input::GetKeyDown(Key::A)) s += "A";
        if (Input::GetKey(Key::A)) s += "held";
        if (Input::GetBackPressed()) s += "back";
        // The position is added on a press or a release; a frame that merely holds A has none.
        if (Input::GetMouseButtonDown(0) || Input::GetMouseButtonUp(0))
            s += "@" + std::to_string(static_cast<int>(Input::mousePosition().x));
        if (s.back() != ':') seen.push_back(s);
    }
};

TEST(InputScript, EachEventIsSeenInItsOwnFrame) {
    EngineHarness h;
    auto* probe = Object::Create("probe")->AddComponent<Probe>();
    // The script is a temporary that is gone before the first Step, so what Attach sets up must
    // not depend on it.
    InputScript::Parse(
        "at 0 click 7 0\n"
        "at 2 down 100 0\n"
        "at 4 up 120 0\n"
        "at 5 keydown A\n"
        "at 7 keyup A\n"
        "at 8 key Escape\n")
        .Attach(h.engine());
    h.Step(10);
    // A click shows as down and up in one frame. A is down and held in 5, held in 6, and gone in
    // 7, whose release the probe does not record; Escape arrives as back.
    EXPECT_EQ(probe->seen, (std::vector<std::string>{"0:downup@7", "2:down@100", "4:up@120",
                                                     "5:Aheld", "6:held", "8:back"}));
}

TEST(InputScript, AttachedLateDropsThePast) {
    EngineHarness h;
    // Frames 0 to 2 are over, so the next one to run is 3.
    h.Step(3);
    auto* probe = Object::Create("probe")->AddComponent<Probe>();
    InputScript::Parse("at 1 click 1 1\nat 3 click 2 2\nat 4 click 4 4\n").Attach(h.engine());
    h.Step(3);
    // The click for frame 1 is dropped, not played late, and the one for frame 3, the first frame
    // after Attach, is still on time.
    EXPECT_EQ(probe->seen, (std::vector<std::string>{"3:downup@2", "4:downup@4"}));
}

}  // namespace
}  // namespace lanesmith::engine
