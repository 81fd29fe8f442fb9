// libFuzzer target: arbitrary text as a saved player record. A record that reads must
// write back to a text that reads again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "frame/SaveDict.h"
#include "platform/engine/Log.h"
#include "player/Serializer_UserStats.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (lanesmith::engine::Log::SetEcho(false), true);
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const lanesmith::Serializer_UserStats codec;
    try {
        const lanesmith::UserStats stats = codec.Deserialize(text);
        const std::string written = codec.Serialize(stats);
        try {
            (void)codec.Deserialize(written);
        } catch (const lanesmith::SaveFormatError&) {
            std::abort();  // the codec cannot read its own text back
        }
    } catch (const lanesmith::SaveFormatError&) {
    }
    return 0;
}
