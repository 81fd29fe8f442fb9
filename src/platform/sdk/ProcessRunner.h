#pragma once
// Runs another program and waits for it, with an argument vector: the arguments reach the
// program exactly as given, one by one, and no shell ever reads them. The program is found
// on PATH when its name holds no "/". Its standard input is empty; what it writes to
// standard output and error is collected (up to 64 KiB). A program still running at the
// time limit is killed.
#include <string>
#include <vector>

namespace lanesmith::engine {

class ProcessRunner {
public:
    struct Result {
        bool started = false;   // false: the program could not be run at all
        bool timedOut = false;  // killed at the time limit
        int exitCode = -1;      // when it exited on its own; -1 otherwise
        std::string output;     // standard output and error, interleaved
        std::string error;      // why it did not start or end well, for the log

        bool ok() const { return started && !timedOut && exitCode == 0; }
    };

    static Result Run(const std::vector<std::string>& argv, double timeoutSeconds);
    // The program's path when `name` (with no "/") is on PATH, else empty.
    static std::string FindOnPath(const std::string& name);
};

}  // namespace lanesmith::engine
