// libFuzzer target: arbitrary text as the decoded save container.
#include <cstddef>
#include <cstdint>
#include <string>

#include "frame/Managers.h"
#include "frame/SaveDict.h"
#include "platform/engine/Log.h"

// Feeds each libFuzzer input to the save container parser, with log echo switched off once per
// process. A SaveFormatError is an accepted outcome; another exception would end the run.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (lanesmith::engine::Log::SetEcho(false), true);
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        (void)lanesmith::Managers::ParseContainerText(text);
    } catch (const lanesmith::SaveFormatError&) {
    }
    return 0;
}
