// The game's own options on top of the shared reader: the values each accepts, an empty
// folder name, and the options that only make sense together.
#include "app/Options.h"

#include <gtest/gtest.h>

#include "platform/engine/Input.h"

#include <string>
#include <vector>

namespace lanesmith {
namespace {

// The help (and the man page made from it) names every event an input script may hold and
// every key it may press.
TEST(OptionsTest, TheHelpNamesEveryInputScriptEventAndKey) {
    // A new verb in the list below has to be followed by a space somewhere in the help text. That
    // trailing space keeps "touch" from being satisfied by "touchdown", and "key" by "keydown".
    const std::string help = HelpText();
    for (const char* verb : {"click", "down", "up", "move", "touch", "touchdown", "touchmove",
                             "touchup", "wheel", "key", "keydown", "keyup", "text", "pause",
                             "resume"})
        EXPECT_NE(help.find(std::string(verb) + " "), std::string::npos) << verb;
    // The loop starts at 1, so the enumerator with value 0 is not looked for. It stops before
    // Key::Count, so a key added ahead of Count is checked with no change here.
    for (int k = 1; k < static_cast<int>(engine::Key::Count); ++k) {
        const std::string name(engine::KeyName(static_cast<engine::Key>(k)));
        // The leading space makes the name start a word, so the tail of a longer word does not
        // count as a match.
        EXPECT_NE(help.find(" " + name), std::string::npos) << name;
    }
}

TEST(OptionsTest, TakesEveryOptionInBothSpellings) {
    // One call mixes "--name=value" with "--name value" and two flags that take no value, so a
    // value wrongly consumed would shift the options after it. --screenshot is accepted here
    // because --frames is given too.
    const ParsedOptions parsed = ParseOptions(
        {"--frames=10", "--seed", "18446744073709551615", "--data-dir=d", "--assets", "a",
         "--screenshot=s.png", "--input", "i.txt", "--size=90x160", "--gallery", "--fixed-steps"});
    // Parsing reports success as an empty error; the fields are compared only after that holds.
    ASSERT_EQ(parsed.error, "");
    const Options& o = parsed.options;
    EXPECT_EQ(o.frames, 10);
    // This is 2^64 - 1, the largest unsigned 64-bit value, so a seed parsed through a signed type
    // or a double would not come back exact.
    EXPECT_EQ(o.seed, 18446744073709551615u);
    EXPECT_EQ(o.dataDir, "d");
    EXPECT_EQ(o.assetsDir, "a");
    EXPECT_EQ(o.screenshot, "s.png");
    EXPECT_EQ(o.inputScript, "i.txt");
    EXPECT_EQ(o.width, 90);
    EXPECT_EQ(o.height, 160);
    EXPECT_TRUE(o.gallery);
    EXPECT_TRUE(o.fixedSteps);
}

// Each error is compared as a whole string, so rewording a message means changing it here as well.
TEST(OptionsTest, RefusesWhatTheGameCannotRunWith) {
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    // In the first case "--assets" is not swallowed as the value of --frames, while "-3" and "-1"
    // are taken as values and then refused. The last cases hold options that are valid alone and
    // fail only in combination.
    const Case cases[] = {
        {{"--frames", "--assets", "a"},
         "--frames: the value is missing (expects a positive whole number)"},
        {{"--frames", "0"}, "--frames: expects a positive whole number, not \"0\""},
        {{"--frames", "-3"}, "--frames: expects a positive whole number, not \"-3\""},
        {{"--seed", "-1"}, "--seed: expects a whole number, not \"-1\""},
        // An empty name would silently mean the real save folder.
        {{"--data-dir", ""}, "--data-dir: expects a folder, not \"\""},
        {{"--data-dir="}, "--data-dir: expects a folder, not \"\""},
        {{"--assets", ""}, "--assets: expects a folder, not \"\""},
        {{"--size", "90x"}, "--size: expects WIDTHxHEIGHT in whole numbers, not \"90x\""},
        {{"--size", "0x160"}, "--size: expects WIDTHxHEIGHT in whole numbers, not \"0x160\""},
        {{"--autoplay", "0"}, "--autoplay: expects a positive number of runs, not \"0\""},
        {{"--frames=10", "-x"}, "unknown option \"-x\" (see --help)"},
        {{"--report", "r.csv"}, "--report writes the bot's runs, so it needs --autoplay RUNS"},
        {{"--autoplay", "2", "--gallery"},
         "--autoplay plays the game, so it cannot go with --gallery"},
        {{"--screenshot", "s.png"},
         "--screenshot needs --frames N (how many frames to run first)"},
        {{"--screenshot", "s.png", "--frames", "2", "--headless"},
         "--screenshot draws the game, so it cannot go with --headless"},
    };
    for (const Case& c : cases) {
        // The arguments are attached to a failure because all cases share one expectation.
        SCOPED_TRACE(::testing::PrintToString(c.args));
        EXPECT_EQ(ParseOptions(c.args).error, c.error);
    }
}

}  // namespace
}  // namespace lanesmith
