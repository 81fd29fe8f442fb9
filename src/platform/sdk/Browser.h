#pragma once
// Opens a web page (the store page of the rating request) in the system's browser, through
// the current engine's backend; a headless game writes the address to the log. Only http
// and https addresses are handed on: anything else could start another program.
#include <string>

namespace lanesmith::engine {

class Browser {
public:
    // Whether the address was handed to the system.
    static bool OpenURL(const std::string& url);
    static bool IsWebAddress(const std::string& url);
};

}  // namespace lanesmith::engine
