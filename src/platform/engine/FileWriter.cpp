/*
 * Keeps calling write() with what is left until all bytes are taken, and builds on that to create
 * a file and sync it.
 */
#include "platform/engine/FileWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace lanesmith::engine {

bool FileWriter::WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) return false;
        // If 4 of 10 bytes were taken, the next write() starts at the fifth.
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool FileWriter::WriteNewFile(const std::filesystem::path& path, std::string_view data) {
    // O_EXCL makes open() fail when the path exists, even as a symbolic link.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const bool written = WriteAll(fd, data) && ::fsync(fd) == 0;
    const int err = errno;
    const bool closed = ::close(fd) == 0;
    if (!written) errno = err;  // the first cause, not close()'s
    return written && closed;
}

}  // namespace lanesmith::engine
