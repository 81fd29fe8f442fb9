/*
 * Checks an address by its text alone, then hands it to the current engine's backend, whose answer
 * is returned.
 */
#include "platform/sdk/Browser.h"

#include "platform/engine/Backend.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace lanesmith::engine {

bool Browser::IsWebAddress(const std::string& url) {
    const auto hasScheme = [&](std::string_view scheme) {
        return url.size() > scheme.size() && url.compare(0, scheme.size(), scheme) == 0;
    };
    return (hasScheme("https://") || hasScheme("http://")) &&
           url.find_first_of(" \t\r\n\"'") == std::string::npos;
}

bool Browser::OpenURL(const std::string& url) {
    if (!IsWebAddress(url)) {
        Log::Warning("not a web address, not opened: \"" + url + "\"");
        return false;
    }
    // Without an engine there is no backend to ask.
    if (!Engine::HasCurrent()) return false;
    return Engine::Current().backend().OpenURL(url);
}

}  // namespace lanesmith::engine
