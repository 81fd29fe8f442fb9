#pragma once
// Writing to a file descriptor without losing a part: write() may take less than it is
// given, or be interrupted by a signal.
#include <filesystem>
#include <string_view>

namespace lanesmith::engine {

class FileWriter {
public:
    // Writes all of `data` to `fd`; false (with errno set) when the file takes no more.
    static bool WriteAll(int fd, std::string_view data);
    // Creates `path` (never over an existing file), readable by its owner only, writes all
    // of `data` and syncs it to disk; false (with errno set) on any failure.
    static bool WriteNewFile(const std::filesystem::path& path, std::string_view data);
};

}  // namespace lanesmith::engine
