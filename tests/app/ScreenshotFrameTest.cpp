// A screenshot run names the frame it really wrote: the bot quits after its run, long
// before --frames, and the line must say so.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "support/EngineHarness.h"

namespace lanesmith {
namespace {

TEST(ScreenshotRun, NamesTheLastFrameDrawnWhenTheBotQuitsEarly) {
    testing::TempDir dir;
    const std::filesystem::path shot = dir.path() / "shot.png";
    const std::filesystem::path out = dir.path() / "out.txt";
    const std::string command = "timeout 120 " LANESMITH_EXE
                                " --autoplay 1 --seed 1 --frames 100000 --size 90x160 --data-dir '" +
                                (dir.path() / "data").string() + "' --screenshot '" +
                                shot.string() + "' >'" + out.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    std::ifstream in(out);
    const std::string said((std::istreambuf_iterator<char>(in)), {});
    std::smatch match;
    ASSERT_TRUE(std::regex_search(said, match, std::regex(R"(wrote .* \(frame (\d+)\))"))) << said;
    EXPECT_LT(std::stoi(match[1]), 99999) << said;
    EXPECT_GT(std::filesystem::file_size(shot), 0u);
}

}  // namespace
}  // namespace lanesmith
