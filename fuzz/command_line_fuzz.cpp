// libFuzzer target: arbitrary arguments (one a line) as the game's command line.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "GameFuzzInputs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    lanesmith::fuzz::FeedCommandLine(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
