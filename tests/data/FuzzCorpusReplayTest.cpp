// Every input of the table fuzz corpus, fed to the four tables as the fuzz target does: a
// table either reads it or stops with DataTableError, and what it read still answers.
#include <gtest/gtest.h>

#include <string>

#include "../../fuzz/TableFuzzInput.h"
#include "platform/engine/Log.h"
#include "support/CorpusFiles.h"

namespace lanesmith {
namespace {

TEST(FuzzCorpusReplayTest, TableCorpusParsesOrFailsCleanly) {
    engine::Log::SetEcho(false);
    testing::ReplayCorpus(testing::FuzzCorpusDir("table_text_fuzz"), [](const std::string& input) {
        EXPECT_NO_THROW(fuzz::FeedAllTables(input));
    });
    engine::Log::SetEcho(true);
}

}  // namespace
}  // namespace lanesmith
