/*
 * Reads a regular file into memory up to a byte limit and reports failure in the result. Whole and
 * Head share one routine and differ in what a file over the limit means: Whole refuses it, Head
 * returns its first `limit` bytes. An empty file is a success with no bytes and no reason.
 */
#include "platform/engine/AssetFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace lanesmith::engine {

AssetFile::Read AssetFile::Whole(const std::filesystem::path& path, std::size_t maxBytes) {
    return ReadUpTo(path, maxBytes, true);
}

AssetFile::Read AssetFile::Head(const std::filesystem::path& path, std::size_t limit) {
    return ReadUpTo(path, limit, false);
}

AssetFile::Read AssetFile::ReadUpTo(const std::filesystem::path& path, std::size_t limit,
                                    bool refuseLarger) {
    Read read;
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        // Only a path that does not exist counts as missing; a refused permission, say, is
        // reported as a reason.
        if (errno == ENOENT) read.missing = true;
        else read.why = std::strerror(errno);
        return read;
    }
    struct stat st {};
    const std::string tooLarge =
        "it is larger than " + std::to_string(limit >> 20) + " MiB";
    // Asking the open descriptor, not the path, ties these checks to the very file that is read
    // below.
    if (::fstat(fd, &st) != 0) {
        read.why = std::strerror(errno);
    } else if (S_ISDIR(st.st_mode)) {
        read.why = "it is a folder, not a file";
    } else if (!S_ISREG(st.st_mode)) {
        read.why = "it is not a regular file (a pipe or a device)";
    } else if (refuseLarger && static_cast<std::uintmax_t>(st.st_size) > limit) {
        read.why = tooLarge;
    } else {
        // One byte past the cap tells a file that grew while it was read.
        const std::size_t cap = refuseLarger ? limit + 1 : limit;
        std::string bytes;
        char buffer[1 << 16];
        // A read may return less than asked for, so it goes on until the cap or the end of the
        // file.
        while (bytes.size() < cap) {
            const ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, cap - bytes.size()));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                read.why = std::strerror(errno);
                break;
            }
            if (n == 0) break;
            bytes.append(buffer, static_cast<std::size_t>(n));
        }
        // With a limit of 10, Whole stops at 11 bytes and refuses; Head stops at 10 and never gets
        // here with more.
        if (read.why.empty() && bytes.size() > limit) read.why = tooLarge;
        // Bytes gathered before an error are dropped, so a result with a reason carries none.
        if (read.why.empty()) read.bytes = std::move(bytes);
    }
    ::close(fd);
    return read;
}

}  // namespace lanesmith::engine
