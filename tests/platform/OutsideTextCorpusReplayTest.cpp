// Every input of the engine layer's fuzz corpora, fed as the fuzz targets feed it: each
// text is read or refused with its own error, and what reads keeps its contract.
#include <gtest/gtest.h>

#include "../../fuzz/PlatformFuzzInputs.h"
#include "support/CorpusFiles.h"

namespace lanesmith {
namespace {

TEST(OutsideTextCorpusReplayTest, EveryCorpusReadsOrIsRefusedCleanly) {
    testing::ReplayCorpora({
        {"input_script_fuzz", fuzz::FeedInputScript},
        {"svg_head_fuzz", fuzz::FeedSvgHead},
        {"prefs_text_fuzz", fuzz::FeedPrefsText},
        {"rich_text_fuzz", fuzz::FeedRichText},
        {"notification_schedule_fuzz", fuzz::FeedNotificationSchedule},
        {"wav_header_fuzz", fuzz::FeedWavHeader},
    });
}

}  // namespace
}  // namespace lanesmith
