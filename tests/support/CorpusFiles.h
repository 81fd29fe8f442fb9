#pragma once
// The fuzz corpora kept in tests/fixtures/fuzz/<target>, replayed by the test programs:
// every saved input must still be read or refused cleanly.
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

namespace lanesmith::testing {

// The corpus folder of one fuzz target, tests/fixtures/fuzz/<target>.
std::filesystem::path FuzzCorpusDir(std::string_view target);

// Reads each file of `dir` whole, as bytes, and hands it to `feed` under a trace naming the
// file. Fails the test when `dir` is not a folder or holds no input.
void ReplayCorpus(const std::filesystem::path& dir,
                  const std::function<void(const std::string& input)>& feed);

// One fuzz target's corpus and the feeder its target uses.
struct CorpusFeed {
    const char* target;
    void (*feed)(std::string_view input);
};
// Replays each corpus through its feeder, with the log's echo off (bad inputs log a lot).
void ReplayCorpora(std::initializer_list<CorpusFeed> feeds);

}  // namespace lanesmith::testing
