// libFuzzer target: arbitrary text as assets/tuning.json, through the ranges the start checks.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "GameFuzzInputs.h"
#include "platform/engine/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (lanesmith::engine::Log::SetEcho(false), true);
    (void)quiet;
    lanesmith::fuzz::FeedTuningConfig(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
