/*
 * Feeds saved fuzz inputs to their handlers as ordinary tests. ReplayCorpora finds each target's
 * folder and passes it to ReplayCorpus, which runs the feeder once per file.
 */
#include "support/CorpusFiles.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/engine/Log.h"

namespace lanesmith::testing {

namespace fs = std::filesystem;

fs::path FuzzCorpusDir(std::string_view target) {
    return fs::path(LANESMITH_FUZZ_CORPORA) / target;
}

void ReplayCorpus(const fs::path& dir, const std::function<void(const std::string& input)>& feed) {
    // A failed assert leaves only this function, so ReplayCorpora still goes on to the next
    // corpus.
    ASSERT_TRUE(fs::is_directory(dir)) << dir;
    int inputs = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        SCOPED_TRACE(entry.path().filename().string());
        feed(text.str());
        ++inputs;
    }
    // Without this, an empty folder would pass having tested nothing.
    EXPECT_GT(inputs, 0) << dir;
}

void ReplayCorpora(std::initializer_list<CorpusFeed> feeds) {
    engine::Log::SetEcho(false);
    for (const CorpusFeed& corpus : feeds) {
        SCOPED_TRACE(corpus.target);
        ReplayCorpus(FuzzCorpusDir(corpus.target),
                     [&](const std::string& input) { corpus.feed(input); });
    }
    engine::Log::SetEcho(true);
}

}  // namespace lanesmith::testing
