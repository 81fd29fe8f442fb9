/*
 * Checks the edges of the engine's clock, random draws, JSON settings and input. The clock and
 * input tests build an EngineHarness and advance it with Step, because their static calls report
 * the state of the current frame. The config tests need no engine: they parse text held in the
 * test, read it back by key and match the wording of the errors.
 */
#include <gtest/gtest.h>

#include <climits>

#include "platform/engine/Config.h"
#include "platform/engine/Input.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "support/EngineHarness.h"

namespace lanesmith::engine {
namespace {

using testing::EngineHarness;

TEST(Time, ScaledDeltaIsCappedBeforeScaling) {
    EngineHarness::Settings settings;
    // One step lasts a full second, so the delta hits the cap, which the scale then halves. Real
    // time is exempt from both and still advances by 1.0.
    settings.fixedDelta = 1.0;
    EngineHarness h(settings);
    Time::SetTimeScale(0.5f);
    h.Step();
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), Time::kMaxDeltaTime);
    EXPECT_FLOAT_EQ(Time::deltaTime(), Time::kMaxDeltaTime * 0.5f);
    EXPECT_DOUBLE_EQ(Time::realtimeSinceStartup(), 1.0);
    EXPECT_EQ(Time::frameCount(), 1);
}

TEST(Random, RangesFollowTheirEnds) {
    EngineHarness h;
    // Each Range call takes one scripted value, in this order. For the int range 0..3, 0.5 gives
    // 1.5, cut to 1, while 1.0 would land on the excluded 3 and has to come out as 2.
    Random::Script({0.0f, 1.0f, 0.0f, 1.0f, 0.5f});
    EXPECT_FLOAT_EQ(Random::Range(2.0f, 4.0f), 2.0f);
    EXPECT_FLOAT_EQ(Random::Range(2.0f, 4.0f), 4.0f);  // float ranges include max
    EXPECT_EQ(Random::Range(0, 3), 0);
    EXPECT_EQ(Random::Range(0, 3), 2);  // int ranges exclude max
    EXPECT_EQ(Random::Range(0, 3), 1);
    for (int i = 0; i < 2000; ++i) {
        const int v = Random::Range(-2, 2);
        ASSERT_GE(v, -2);
        ASSERT_LT(v, 2);
        const float f = Random::Range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
        // The small allowance covers float rounding when the length of a point on the sphere's
        // surface is computed.
        ASSERT_LE(Random::insideUnitSphere().Magnitude(), 1.0f + 1e-6f);
    }
    // An empty int range returns its lower end.
    EXPECT_EQ(Random::Range(5, 5), 5);
}

TEST(Random, TheSameSeedGivesTheSameDraws) {
    Random::InitState(42);
    const float a = Random::value();
    const int b = Random::Range(0, 1000);
    // Draws share one state, so the replay must repeat both calls in the same order. Exact
    // equality is intended, even for the float.
    Random::InitState(42);
    EXPECT_EQ(a, Random::value());
    EXPECT_EQ(b, Random::Range(0, 1000));
}

TEST(Config, ReadsValuesAndNamesWhatIsMissingOrWrong) {
    Config c = Config::Parse(R"({"Block": {"comboMark": 5, "speed": 2.5, "name": "x",
                                 "on": true, "list": [1, 2]}})",
                             "tuning.json");
    // A child remembers the file and its own path, which is how the error below can say
    // Block.baseTimer.
    Config block = c.Child("Block");
    EXPECT_EQ(block.Int("comboMark"), 5);
    EXPECT_FLOAT_EQ(block.Float("speed"), 2.5f);
    EXPECT_EQ(block.String("name"), "x");
    EXPECT_TRUE(block.Bool("on"));
    EXPECT_EQ(block.Floats("list"), (std::vector<float>{1, 2}));
    try {
        block.Int("baseTimer");
        FAIL();
    } catch (const ConfigError& e) {
        EXPECT_STREQ(e.what(), "tuning.json: Block.baseTimer is missing");
    }
    // No silent conversion: 2.5 is not cut to 2, nor is the number 5 turned into text.
    EXPECT_THROW(block.Int("speed"), ConfigError);
    EXPECT_THROW(block.String("comboMark"), ConfigError);
    EXPECT_THROW(Config::Parse("{oops", "tuning.json"), ConfigError);
}

// Values the JSON reader or a narrowing would choke on are ConfigErrors naming the file and
// the key or line, never another exception.
TEST(Config, ValuesOutOfRangeAreConfigErrorsThatSayWhere) {
    struct Case {
        const char* text;
        const char* key;  // read as `kind`; empty: the parse itself fails
        const char* kind;
        const char* says;
    };
    // The integers sit just past the ends of int, except 18446744073709551615, the largest
    // unsigned 64-bit value, which would become -1 if narrowed. 1e300 fits a double but not a
    // float, whose limit is about 3.4e38; 1e400 fits neither.
    const Case cases[] = {
        {"{\"a\":1e400}", "", "",
         "settings.json: not valid JSON (number overflow parsing '1e400' at line 1)"},
        {"{\n\"a\":\n -1e999}", "", "", "at line 3"},
        {"{\"a\":1,}", "", "", "settings.json: not valid JSON (parse error at line 1"},
        {"{\"a\":2147483648}", "a", "int", "settings.json: a is out of range"},
        {"{\"a\":-2147483649}", "a", "int", "settings.json: a is out of range"},
        {"{\"a\":18446744073709551615}", "a", "int", "settings.json: a is out of range"},
        {"{\"a\":1e300}", "a", "float", "settings.json: a is out of range"},
        {"{\"a\":[1, 1e300]}", "a", "floats", "settings.json: a is out of range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            const Config config = Config::Parse(c.text, "settings.json");
            const std::string kind = c.kind;
            // An empty kind matches none of these, so such a case reaches the failure below unless
            // Parse has thrown.
            if (kind == "int") (void)config.Int(c.key);
            if (kind == "float") (void)config.Float(c.key);
            if (kind == "floats") (void)config.Floats(c.key);
            ADD_FAILURE() << "no error";
        } catch (const ConfigError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
    // The last value inside each limit's range is still accepted.
    EXPECT_EQ(Config::Parse("{\"a\":-2147483648}", "x").Int("a"), INT_MIN);
    EXPECT_DOUBLE_EQ(Config::Parse("{\"a\":1e300}", "x").Double("a"), 1e300);
}

TEST(Input, InjectedEventsArriveInTheNextFrame) {
    EngineHarness h;
    // Injecting only queues the event. After the step GetKeyDown holds for a single frame, while
    // GetKey stays true as no KeyUp follows.
    Input::Inject({InputEventType::KeyDown, Key::A, {}});
    EXPECT_FALSE(Input::GetKeyDown(Key::A));
    h.Step();
    EXPECT_TRUE(Input::GetKeyDown(Key::A));
    EXPECT_TRUE(Input::GetKey(Key::A));
    h.Step();
    EXPECT_FALSE(Input::GetKeyDown(Key::A));
    EXPECT_TRUE(Input::GetKey(Key::A));
    // A release counts even without an earlier press, and it moves the pointer to its own
    // position.
    Input::Inject({InputEventType::PointerUp, Key::Unknown, {100, 200}});
    Input::Inject({InputEventType::KeyDown, Key::Escape, {}});
    h.Step();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::mousePosition(), (Vector2{100, 200}));
    EXPECT_TRUE(Input::GetBackPressed());
    EXPECT_EQ(KeyFromName("Escape"), Key::Escape);
    EXPECT_FALSE(KeyFromName("Unknown").has_value());
}

}  // namespace
}  // namespace lanesmith::engine
