// Every input of the save-container fuzz corpus: it splits into entries or throws
// SaveFormatError.
#include <gtest/gtest.h>

#include <string>

#include "frame/Managers.h"
#include "frame/SaveDict.h"
#include "support/CorpusFiles.h"

namespace lanesmith {
namespace {

TEST(ContainerCorpusReplayTest, ContainerCorpusParsesOrFailsCleanly) {
    testing::ReplayCorpus(testing::FuzzCorpusDir("container_text_fuzz"),
                          [](const std::string& input) {
                              try {
                                  (void)Managers::ParseContainerText(input);
                              } catch (const SaveFormatError&) {
                              }
                          });
}

}  // namespace
}  // namespace lanesmith
