// Every input of the save-container fuzz corpus: it splits into entries or throws
// SaveFormatError.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "frame/Managers.h"
#include "frame/SaveDict.h"

namespace lanesmith {
namespace {

namespace fs = std::filesystem;

TEST(ContainerCorpusReplayTest, ContainerCorpusParsesOrFailsCleanly) {
    const fs::path dir = fs::path(LANESMITH_TEST_FIXTURES).parent_path().parent_path() /
                         "fixtures" / "fuzz" / "container_text_fuzz";
    ASSERT_TRUE(fs::is_directory(dir)) << dir;
    int inputs = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        SCOPED_TRACE(entry.path().filename().string());
        try {
            (void)Managers::ParseContainerText(text.str());
        } catch (const SaveFormatError&) {
        }
        ++inputs;
    }
    EXPECT_GT(inputs, 0);
}

}  // namespace
}  // namespace lanesmith
