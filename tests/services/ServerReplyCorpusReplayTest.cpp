// Every input of the online services' fuzz corpora (server replies, service configuration
// files), fed as the fuzz targets feed it.
#include <gtest/gtest.h>

#include "../../fuzz/ServiceFuzzInputs.h"
#include "support/CorpusFiles.h"

namespace lanesmith {
namespace {

TEST(ServerReplyCorpusReplayTest, EveryCorpusReadsOrIsRefusedCleanly) {
    testing::ReplayCorpora({
        {"server_reply_fuzz", fuzz::FeedReplyBody},
        {"server_time_fuzz", fuzz::FeedServerTime},
        {"ping_body_fuzz", fuzz::FeedPingBody},
        {"settings_config_fuzz", fuzz::FeedSettingsConfig},
        {"orvo_config_fuzz", fuzz::FeedOrvoConfig},
    });
}

}  // namespace
}  // namespace lanesmith
