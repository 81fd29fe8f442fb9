// libFuzzer target: arbitrary text as a sprite's SVG, its size read as the loader reads it.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "PlatformFuzzInputs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    lanesmith::fuzz::FeedSvgHead(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
