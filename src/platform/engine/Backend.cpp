#include "platform/engine/Backend.h"

#include "platform/engine/Log.h"

namespace lanesmith::engine {

bool Backend::OpenURL(const std::string& url) {
    Log::Info("open in the browser: " + url);
    return false;
}

}  // namespace lanesmith::engine
