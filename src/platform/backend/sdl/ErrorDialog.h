#pragma once
// A message box for an error that stops the game before or after its window exists (a
// broken configuration or table). Needs no running backend; returns false when no display
// can show it, so the caller still writes the message to stderr.
#include <string>

namespace lanesmith::engine {

bool ShowErrorDialog(const std::string& title, const std::string& message);

}  // namespace lanesmith::engine
