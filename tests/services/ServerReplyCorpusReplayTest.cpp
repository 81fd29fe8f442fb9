// Every input of the online services' fuzz corpora (server replies, service configuration
// files), fed as the fuzz targets feed it.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "../../fuzz/ServiceFuzzInputs.h"
#include "platform/engine/Log.h"
#include "support/CorpusFiles.h"

namespace lanesmith {
namespace {

struct Corpus {
    const char* target;
    void (*feed)(std::string_view);
};

TEST(ServerReplyCorpusReplayTest, EveryCorpusReadsOrIsRefusedCleanly) {
    const Corpus corpora[] = {
        {"server_reply_fuzz", fuzz::FeedReplyBody},
        {"server_time_fuzz", fuzz::FeedServerTime},
        {"ping_body_fuzz", fuzz::FeedPingBody},
        {"settings_config_fuzz", fuzz::FeedSettingsConfig},
        {"orvo_config_fuzz", fuzz::FeedOrvoConfig},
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
