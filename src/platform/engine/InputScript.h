#pragma once
// A script of input for driving the game without hands: one event a line, positions in
// layout units (720 x 1280, y down), frames counted as Time::frameCount counts them.
//
//   # a comment; blank lines are fine
//   at 30 click 360 640      pointer down and up at once (a tap)
//   at 31 down 100 200       pointer down ...
//   at 33 move 120 200       ... moved ...
//   at 35 up 120 200         ... and released (these are the mouse)
//   at 36 touch 180 1000     a finger's tap (finger 1 lands and lifts)
//   at 37 touch 180 1000 540 1000   two fingers (1 and 2) land in one moment, then lift
//   at 38 touchdown 3 360 900   finger 3 (of 1 to 10) lands ...
//   at 39 touchmove 3 360 700   ... slides ...
//   at 40 touchup 3 360 700     ... and lifts; fingers are the same pointer events a
//                            touch screen gives, each finger a pointer of its own
//   at 36 wheel 360 700 -3   the mouse wheel turned 3 notches towards the player there
//   at 40 key Escape         a key pressed and released (A, D, Escape, Space, Enter, Left,
//   at 41 keydown A          Right, F11, Backspace, Delete, Tab, Home, End, Shift, Paste);
//                            keydown / keyup hold and release it
//   at 45 keyup A
//   at 50 pause              the application leaves the foreground (minimised, focus lost)
//   at 90 resume             ... and comes back
//   at 50 text "ann@example"  typed text for the focused text field; inside the quotes
//                            \" is a quote and \\ a backslash
//
// An event "at F" is seen by the game in frame F: the player injects it at the end of
// frame F - 1 (before the first frame for F = 0). Events of one frame keep their order.
#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Input.h"

namespace lanesmith::engine {

class Engine;

// A line that is not understood: what() names the file and line.
class InputScriptError : public std::runtime_error {
public:
    InputScriptError(const std::string& message, int line)
        : std::runtime_error(message), line_(line) {}
    int line() const { return line_; }

private:
    int line_;
};

struct ScriptedEvent {
    int frame = 0;
    InputEvent event;
    int line = 0;  // where the script wrote it
};

class InputScript {
public:
    // Throws InputScriptError for the first bad line; `source` names the text in messages.
    static InputScript Parse(std::string_view text, std::string_view source = "input script");
    static constexpr std::size_t kMaxBytes = 16u << 20;
    // Reads and parses a file; a file that cannot be read, is not a regular file or is
    // larger than kMaxBytes is an InputScriptError at line 0.
    static InputScript Load(const std::filesystem::path& path);

    // Sorted by frame; events of one frame in script order.
    const std::vector<ScriptedEvent>& events() const { return events_; }
    // The last frame with an event, -1 for an empty script.
    int lastFrame() const { return events_.empty() ? -1 : events_.back().frame; }

    // Plays the script on `engine` from its current frame on: events for frames already
    // past are dropped. The engine keeps the player for its whole life.
    void Attach(Engine& engine) const;

private:
    std::vector<ScriptedEvent> events_;
};

}  // namespace lanesmith::engine
