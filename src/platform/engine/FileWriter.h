#pragma once
// Writing to a file descriptor without losing a part: write() may take less than it is
// given, or be interrupted by a signal.
#include <string_view>

namespace lanesmith::engine {

class FileWriter {
public:
    // Writes all of `data` to `fd`; false (with errno set) when the file takes no more.
    static bool WriteAll(int fd, std::string_view data);
};

}  // namespace lanesmith::engine
