// Every input of the table fuzz corpus, fed to the four tables as the fuzz target does: a
// table either reads it or stops with DataTableError, and what it read still answers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "../../fuzz/TableFuzzInput.h"
#include "platform/engine/Log.h"

namespace lanesmith {
namespace {

namespace fs = std::filesystem;

fs::path CorpusDir(const char* target) {
    return fs::path(LANESMITH_TEST_FIXTURES).parent_path().parent_path() / "fixtures" / "fuzz" /
           target;
}

TEST(FuzzCorpusReplayTest, TableCorpusParsesOrFailsCleanly) {
    const fs::path dir = CorpusDir("table_text_fuzz");
    ASSERT_TRUE(fs::is_directory(dir)) << dir;
    engine::Log::SetEcho(false);
    int inputs = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        SCOPED_TRACE(entry.path().filename().string());
        EXPECT_NO_THROW(fuzz::FeedAllTables(text.str()));
        ++inputs;
    }
    engine::Log::SetEcho(true);
    EXPECT_GT(inputs, 0);
}

}  // namespace
}  // namespace lanesmith
