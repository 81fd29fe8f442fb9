// Every input of the game floors' fuzz corpora (tuning.json, the command line), fed as the
// fuzz targets feed them.
#include <gtest/gtest.h>

#include "../../fuzz/GameFuzzInputs.h"
#include "support/CorpusFiles.h"

namespace lanesmith {
namespace {

TEST(GameTextCorpusReplayTest, EveryCorpusReadsOrIsRefusedCleanly) {
    testing::ReplayCorpora({
        {"tuning_config_fuzz", fuzz::FeedTuningConfig},
        {"command_line_fuzz", fuzz::FeedCommandLine},
    });
}

}  // namespace
}  // namespace lanesmith
