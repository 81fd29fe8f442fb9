// Every input of the record fuzz corpus: the codec reads it or throws SaveFormatError, and
// a record it reads writes back to a text it reads again.
#include <gtest/gtest.h>

#include <string>

#include "frame/SaveDict.h"
#include "player/Serializer_UserStats.h"
#include "support/CorpusFiles.h"

namespace lanesmith {
namespace {

TEST(RecordCorpusReplayTest, RecordCorpusReadsOrFailsCleanly) {
    const Serializer_UserStats codec;
    testing::ReplayCorpus(testing::FuzzCorpusDir("record_text_fuzz"),
                          [&codec](const std::string& input) {
                              try {
                                  const UserStats stats = codec.Deserialize(input);
                                  EXPECT_NO_THROW(codec.Deserialize(codec.Serialize(stats)));
                              } catch (const SaveFormatError&) {
                              }
                          });
}

}  // namespace
}  // namespace lanesmith
