// libFuzzer target: arbitrary text as an input script (--input).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "PlatformFuzzInputs.h"
#include "platform/engine/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (lanesmith::engine::Log::SetEcho(false), true);
    (void)quiet;
    lanesmith::fuzz::FeedInputScript(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
