#include "platform/engine/Backend.h"

#include "platform/engine/Log.h"

namespace lanesmith::engine {

bool Backend::OpenURL(const std::string& url) {
    Log::Info("open in the browser: " + url);
    return false;
}

float Backend::MeasureText(std::string_view utf8, int fontSize, bool bold) {
    // About the advance of an average glyph of the game's font.
    const float advance = static_cast<float>(fontSize) * (bold ? 0.62f : 0.56f);
    std::size_t characters = 0;
    for (const char c : utf8) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return advance * static_cast<float>(characters);
}

}  // namespace lanesmith::engine
