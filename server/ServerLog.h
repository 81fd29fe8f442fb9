#pragma once
// The server's log: one line per event on standard error, with the UTC time. Callers never
// pass a password, a token or a request body.
#include <string_view>

namespace lanesmith::server {

void LogLine(std::string_view text);
// "yyyy-MM-dd HH:mm:ss" of the current UTC time.
std::string_view UtcNowText(char (&buffer)[20]);

}  // namespace lanesmith::server
