// The one option reader of both programs: both spellings of a value, a missing value, a
// flag given a value, unknown options, and a refused value that may hold a password.
#include "platform/engine/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lanesmith::engine {
namespace {

struct Read {
    bool quiet = false;
    int count = 0;
    std::string name = "unset";
    std::string error;
};

Read ReadLine(const std::vector<std::string>& args) {
    Read read;
    CommandLine line;
    line.Flag({"--quiet", "-q"}, [&] { read.quiet = true; });
    line.Value("--count", "a whole number from 1 to 9", [&](const std::string& v) {
        return CommandLine::ReadWholeNumber(v, read.count, 1, 9);
    });
    line.Value("--name", "a name", [&](const std::string& v) {
        read.name = v;
        return true;
    });
    line.Value("--key", "a key", [](const std::string& v) { return v == "right"; },
               CommandLine::Shown::Secret);
    read.error = line.Parse(args);
    return read;
}

TEST(CommandLineTest, ReadsBothSpellingsOfAValueAndFlagsInAnyOrder) {
    struct Case {
        std::vector<std::string> args;
        bool quiet;
        int count;
        std::string name;
    };
    const Case cases[] = {
        {{}, false, 0, "unset"},
        {{"--count", "3", "-q"}, true, 3, "unset"},
        {{"--count=3", "--quiet"}, true, 3, "unset"},
        {{"--name=a=b"}, false, 0, "a=b"},           // only the first "=" splits
        {{"--name=--count"}, false, 0, "--count"},   // the way to pass a value like an option
        {{"--name", "-x"}, false, 0, "-x"},          // one dash is a value, not an option
        {{"--name="}, false, 0, ""},                 // empty on purpose; the option decides
        {{"--count", "2", "--count=7"}, false, 7, "unset"},  // the later one wins
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const Read read = ReadLine(c.args);
        EXPECT_EQ(read.error, "");
        EXPECT_EQ(read.quiet, c.quiet);
        EXPECT_EQ(read.count, c.count);
        EXPECT_EQ(read.name, c.name);
    }
}

TEST(CommandLineTest, SaysWhatIsWrongWithTheFirstBadArgument) {
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    const Case cases[] = {
        {{"--count"}, "--count: the value is missing (expects a whole number from 1 to 9)"},
        // The next option is not taken as the value.
        {{"--count", "--quiet"},
         "--count: the value is missing (expects a whole number from 1 to 9)"},
        {{"--count", "12"}, "--count: expects a whole number from 1 to 9, not \"12\""},
        {{"--count=", "-q"}, "--count: expects a whole number from 1 to 9, not \"\""},
        {{"--count", " 3"}, "--count: expects a whole number from 1 to 9, not \" 3\""},
        {{"--quiet=yes"}, "--quiet: takes no value"},
        {{"--loud"}, "unknown option \"--loud\" (see --help)"},
        {{"--loud=1"}, "unknown option \"--loud\" (see --help)"},
        {{"stray"}, "unknown option \"stray\" (see --help)"},
        {{"--count", "x", "--loud"}, "--count: expects a whole number from 1 to 9, not \"x\""},
        {{"--key", "pass:word"}, "--key: expects a key"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        EXPECT_EQ(ReadLine(c.args).error, c.error);
    }
}

}  // namespace
}  // namespace lanesmith::engine
