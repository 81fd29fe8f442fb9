#pragma once
// The web build's files (`--web DIR`), served beside the API so that the page and the API
// share one origin. A request names a file by its path under the folder ("/" is
// index.html); only regular files inside the folder are served, never one outside it
// through "..", an encoded separator or a link, and never a hidden one.
//
// Each file is read once and kept with its gzip form (when the client takes gzip and it is
// smaller), and read again when it changes on disk. The names carry no version, so every
// reply says "no-cache" with a strong ETag: the browser asks again each time and a file it
// already has costs a 304.
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "HttpTypes.h"

namespace lanesmith::server {

class StaticFiles {
public:
    // `root` must be a folder (checked by the caller).
    explicit StaticFiles(std::filesystem::path root);

    // The reply for a GET of `request.path`: the file, 304 when it matches If-None-Match,
    // 404 when the path names no file that may be served. Safe from any thread.
    Reply Serve(const Request& request);

    // The media type of a file name, by its extension (application/octet-stream if unknown).
    static std::string MediaType(std::string_view name);
    // The file under `root` that `path` (the request's path, percent-encoded) names, or none
    // when it names no place inside the folder.
    static std::optional<std::filesystem::path> Resolve(const std::filesystem::path& root,
                                                        std::string_view path);

private:
    struct File {
        std::filesystem::file_time_type modified;
        std::uintmax_t size = 0;
        std::shared_ptr<const std::string> plain, gzip;  // gzip: null when it would not help
        std::string etag;
    };
    std::shared_ptr<const File> Load(const std::filesystem::path& file);

    std::filesystem::path root_;
    std::mutex mutex_;
    std::map<std::filesystem::path, std::shared_ptr<const File>> files_;
};

}  // namespace lanesmith::server
