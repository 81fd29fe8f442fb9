#pragma once
// Reading an asset from disk: only a regular file, and only up to a size cap. A FIFO in a
// file's place would hang the start, a link to /dev/zero would read until memory runs out,
// and a folder would read as nothing; each is refused with the real cause in words.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace lanesmith::engine {

class AssetFile {
public:
    // Far above any asset of the game (the largest is some kilobytes).
    static constexpr std::size_t kMaxBytes = 4u << 20;

    struct Read {
        std::optional<std::string> bytes;  // the file's bytes (at most `limit` of them)
        bool missing = false;              // nothing by that name
        std::string why;                   // why it was refused; empty when read or missing
    };
    // The whole file; a file larger than `maxBytes` is refused.
    static Read Whole(const std::filesystem::path& path, std::size_t maxBytes = kMaxBytes);
    // Its first `limit` bytes (a shorter file: all of it); larger files are not refused.
    static Read Head(const std::filesystem::path& path, std::size_t limit);

private:
    static Read ReadUpTo(const std::filesystem::path& path, std::size_t limit, bool refuseLarger);
};

}  // namespace lanesmith::engine
