/*
 * Checks the command lines built for scheduling and cancelling desktop notifications through
 * systemd, and the process runner for exit codes, output and time limits. In place of the real
 * programs, most notification tests run a recorder that appends its arguments to a log file named
 * by an environment variable; RecordedCommands sets that variable and parses the log back. A
 * RecordedCommands object must therefore exist before the first command is run. Further
 * environment variables choose the version and exit code used in the probe test.
 */
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/Resources.h"
#include "platform/sdk/ProcessRunner.h"
#include "platform/sdk/SystemdNotification.h"
#include "support/EngineHarness.h"

namespace lanesmith {
namespace {

using engine::ProcessRunner;
using engine::SystemdNotification;
using Argv = std::vector<std::string>;

// Every invocation of the recorder since the test started, as argument vectors.
class RecordedCommands {
public:
    // Programs started later inherit the variable from this process, which is how the recorder
    // learns where to write.
    RecordedCommands() : file_(dir_.path() / "argv.log") {
        ::setenv("ARGV_RECORDER_LOG", file_.c_str(), 1);
    }
    // The environment belongs to the whole process, so all three variables are cleared here,
    // including the two that a test sets by itself; otherwise they would reach later tests.
    ~RecordedCommands() {
        ::unsetenv("ARGV_RECORDER_LOG");
        ::unsetenv("ARGV_RECORDER_VERSION");
        ::unsetenv("ARGV_RECORDER_EXIT");
    }

    // Each argument is stored as its length, a colon and its bytes, and a newline ends a call:
    // 6:--user4:stop and a newline give {"--user", "stop"}. With the length known, an argument may
    // itself hold colons and newlines.
    std::vector<Argv> Read() const {
        std::ifstream in(file_, std::ios::binary);
        std::stringstream buffer;
        buffer << in.rdbuf();
        const std::string text = buffer.str();
        std::vector<Argv> calls(1);
        std::size_t at = 0;
        while (at < text.size()) {
            // Seen only between arguments, since at jumps over the bytes of each one. A newline
            // inside an argument never ends a call.
            if (text[at] == '\n') {
                calls.emplace_back();
                ++at;
                continue;
            }
            const std::size_t colon = text.find(':', at);
            const std::size_t length = std::stoul(text.substr(at, colon - at));
            calls.back().push_back(text.substr(colon + 1, length));
            at = colon + 1 + length;
        }
        // Every newline opens a new call, so the one after the last newline is empty and is
        // dropped. An empty log leaves no calls at all.
        calls.pop_back();
        return calls;
    }

private:
    // Must stay declared before file_, whose initial value is built from this directory's path.
    testing::TempDir dir_;
    std::filesystem::path file_;
};

SystemdNotification::Programs Recorder() {
    return {LANESMITH_ARGV_RECORDER, LANESMITH_ARGV_RECORDER, LANESMITH_ARGV_RECORDER};
}

bool Has(const Argv& argv, const std::string& arg) {
    return std::find(argv.begin(), argv.end(), arg) != argv.end();
}

// Holds quotes, command substitutions, variables, percent signs, pipes, a line break and a line
// that looks like an option. It would arrive changed or split if any stage interpreted it.
const std::string kHostileText =
    "He said \"hi\" & 'bye'; $(touch /tmp/owned) `id` $HOME ${USER} %n %%\n"
    "line two; rm -rf ~ | cat > out\n--icon=evil";

struct QuotingCase {
    const char* name;
    int systemdVersion;
    std::string expectedArgument;  // what systemd-run must be handed
    bool switchesOffExpansion;
};
void PrintTo(const QuotingCase& c, std::ostream* os) {
    *os << c.name;
}

std::string DollarsDoubled(std::string text) {
    // Going on at at + 2 skips both the inserted dollar and the old one, so "a$b" becomes "a$$b".
    // With at + 1 the old dollar would be found again and the loop would not end.
    for (std::size_t at = text.find('$'); at != std::string::npos; at = text.find('$', at + 2))
        text.insert(at, 1, '$');
    return text;
}

// The leading :: picks GoogleTest's namespace; inside lanesmith a plain testing names the
// project's own one.
class SystemdQuotingTest : public ::testing::TestWithParam<QuotingCase> {};

TEST_P(SystemdQuotingTest, TitleAndTextReachTheCommandAsSingleArguments) {
    const QuotingCase& c = GetParam();
    RecordedCommands recorded;
    SystemdNotification notifications(Recorder(), c.systemdVersion);
    notifications.SendNotification(7, kHostileText, kHostileText, "icon_forge", "no_such_icon",
                                   90'000, true, true);

    const std::vector<Argv> calls = recorded.Read();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], (Argv{"--user", "stop", "lanesmith-notify-7.timer"}))
        << "a timer left under the id is stopped first";
    const Argv& run = calls[1];
    // Checked with ASSERT because the indices below count back from an unsigned size, which would
    // wrap around on a short list.
    ASSERT_GE(run.size(), 4u);
    EXPECT_EQ(run[run.size() - 1], c.expectedArgument);
    EXPECT_EQ(run[run.size() - 2], c.expectedArgument);
    // By convention -- ends the options, so a title starting with dashes is still taken as text.
    EXPECT_EQ(run[run.size() - 3], "--") << "the texts are not options of notify-send";
    EXPECT_TRUE(Has(run, "--user"));
    EXPECT_TRUE(Has(run, "--unit=lanesmith-notify-7"));
    EXPECT_TRUE(Has(run, "--on-active=90000ms"));
    EXPECT_TRUE(Has(run, "--timer-property=RemainAfterElapsed=no"));
    EXPECT_TRUE(Has(run, LANESMITH_ARGV_RECORDER)) << "notify-send runs as its own argument";
    EXPECT_EQ(Has(run, "--expand-environment=no"), c.switchesOffExpansion);
}

// The same text must survive in two ways: for 255 it is passed unchanged along with the option
// that turns expansion off, while for 252 that option must be absent and each dollar is doubled
// instead.
INSTANTIATE_TEST_SUITE_P(Versions, SystemdQuotingTest,
                         ::testing::Values(QuotingCase{"Systemd255", 255, kHostileText, true},
                                           QuotingCase{"Systemd252", 252,
                                                       DollarsDoubled(kHostileText), false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SystemdNotification, CancelStopsTheTimerOfTheIdAndCancelAllEveryTimerOfTheGame) {
    RecordedCommands recorded;
    SystemdNotification notifications(Recorder(), 255);
    notifications.CancelNotification(-3);
    notifications.CancelAllNotification();
    // The minus sign of the id follows the dash of the prefix, hence the two dashes. The star is
    // expected to arrive literally, as a pattern for systemd to match.
    EXPECT_EQ(recorded.Read(), (std::vector<Argv>{{"--user", "stop", "lanesmith-notify--3.timer"},
                                                  {"--user", "stop", "lanesmith-notify-*.timer"}}));
}

TEST(SystemdNotification, AGameIconIsPassedAsTheSpritesPath) {
    testing::EngineHarness harness;
    SystemdNotification notifications(Recorder(), 255);
    // Only builds the argument list, so it can be checked without running or recording anything.
    // The final false is what brings in the suppress-sound hint.
    const Argv run = notifications.ScheduleCommand(1, "t", "c", "icon_forge", 1000, false);
    const std::string icon =
        "--icon=" + (engine::Resources::AssetsDir() / "sprites" / "icon_forge.svg").string();
    EXPECT_TRUE(Has(run, icon));
    EXPECT_TRUE(Has(run, "--hint=boolean:suppress-sound:true"));
}

TEST(SystemdNotification, ProbeNeedsTheUserManagerToAnswer) {
    RecordedCommands recorded;
    ::setenv("ARGV_RECORDER_VERSION", "252", 1);
    int version = 0;
    std::string why;
    EXPECT_TRUE(SystemdNotification::Probe(Recorder(), version, why)) << why;
    EXPECT_EQ(version, 252);

    ::setenv("ARGV_RECORDER_EXIT", "1", 1);
    // The recorder now exits with 1, so the probe must fail although the program itself can be
    // started.
    EXPECT_FALSE(SystemdNotification::Probe(Recorder(), version, why));
    EXPECT_NE(why.find("no user systemd answers"), std::string::npos) << why;

    SystemdNotification::Programs missing = Recorder();
    missing.notifySend = "lanesmith-no-such-notify-send";
    EXPECT_FALSE(SystemdNotification::Probe(missing, version, why));
    // The exact comparison also shows that the reason from the probe before is replaced, not added
    // to.
    EXPECT_EQ(why, "lanesmith-no-such-notify-send is not installed");
}

TEST(ProcessRunner, ReportsExitCodesOutputMissingProgramsAndKillsAtTheTimeLimit) {
    // No shell stands between, so the semicolon and $(x) reach echo as plain characters.
    const auto echoed = ProcessRunner::Run({"echo", "a;b", "$(x)"}, 5);
    EXPECT_TRUE(echoed.ok());
    EXPECT_EQ(echoed.output, "a;b $(x)\n");

    const auto failed = ProcessRunner::Run({"false"}, 5);
    // A program that ran and reported failure counts as started; one that could not be run, as
    // below, does not and gives an error text instead.
    EXPECT_TRUE(failed.started);
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_FALSE(failed.ok());

    const auto missing = ProcessRunner::Run({"lanesmith-no-such-program"}, 5);
    EXPECT_FALSE(missing.started);
    EXPECT_NE(missing.error.find("cannot run"), std::string::npos);

    const auto slow = ProcessRunner::Run({"sleep", "10"}, 0.1);
    EXPECT_TRUE(slow.timedOut);
    EXPECT_FALSE(slow.ok());
}

}  // namespace
}  // namespace lanesmith
