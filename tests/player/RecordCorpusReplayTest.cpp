// Every input of the record fuzz corpus: the codec reads it or throws SaveFormatError, and
// a record it reads writes back to a text it reads again.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "frame/SaveDict.h"
#include "player/Serializer_UserStats.h"

namespace lanesmith {
namespace {

namespace fs = std::filesystem;

TEST(RecordCorpusReplayTest, RecordCorpusReadsOrFailsCleanly) {
    const fs::path dir = fs::path(LANESMITH_TEST_FIXTURES).parent_path().parent_path() /
                         "fixtures" / "fuzz" / "record_text_fuzz";
    ASSERT_TRUE(fs::is_directory(dir)) << dir;
    const Serializer_UserStats codec;
    int inputs = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        SCOPED_TRACE(entry.path().filename().string());
        try {
            const UserStats stats = codec.Deserialize(text.str());
            EXPECT_NO_THROW(codec.Deserialize(codec.Serialize(stats)));
        } catch (const SaveFormatError&) {
        }
        ++inputs;
    }
    EXPECT_GT(inputs, 0);
}

}  // namespace
}  // namespace lanesmith
