// Every input of the engine layer's fuzz corpora, fed as the fuzz targets feed it: each
// text is read or refused with its own error, and what reads keeps its contract.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "../../fuzz/PlatformFuzzInputs.h"
#include "platform/engine/Log.h"
#include "support/CorpusFiles.h"

namespace lanesmith {
namespace {

struct Corpus {
    const char* target;
    void (*feed)(std::string_view);
};

TEST(OutsideTextCorpusReplayTest, EveryCorpusReadsOrIsRefusedCleanly) {
    const Corpus corpora[] = {
        {"input_script_fuzz", fuzz::FeedInputScript},
        {"tuning_config_fuzz", fuzz::FeedTuningConfig},
        {"prefs_text_fuzz", fuzz::FeedPrefsText},
        {"rich_text_fuzz", fuzz::FeedRichText},
        {"wav_header_fuzz", fuzz::FeedWavHeader},
    };
    engine::Log::SetEcho(false);
    for (const Corpus& corpus : corpora) {
        SCOPED_TRACE(corpus.target);
        testing::ReplayCorpus(testing::FuzzCorpusDir(LANESMITH_TEST_FIXTURES, corpus.target),
                              [&](const std::string& input) { corpus.feed(input); });
    }
    engine::Log::SetEcho(true);
}

}  // namespace
}  // namespace lanesmith
