/*
 * Loops over write() until the descriptor has taken every byte.
 */
#include "platform/engine/FileWriter.h"

#include <unistd.h>

#include <cerrno>

namespace lanesmith::engine {

bool FileWriter::WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            // Interrupted before any byte was written, so the same bytes are offered again.
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) return false;
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

}  // namespace lanesmith::engine
