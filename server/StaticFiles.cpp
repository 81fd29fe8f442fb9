/*
 * Turns a request path into a reply with a file's bytes, a 304 or a 404. Serve() has Resolve() map
 * the path to a real file under the root, then Load() return its cached contents, and last picks
 * the plain or gzip form by the request's headers. Cache entries are immutable once stored and
 * held by shared_ptr, so a reply in progress keeps its copy alive while another thread replaces
 * the entry. The mutex guards only the map and the loading.
 */
#include "StaticFiles.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "PercentDecode.h"
#include "ServerLog.h"

namespace lanesmith::server {
namespace fs = std::filesystem;
namespace {

// Formats that are compressed already gain nothing from gzip.
bool IsCompressed(std::string_view type) {
    return type.starts_with("image/png") || type.starts_with("image/jpeg") ||
           type.starts_with("image/gif") || type.starts_with("image/webp") ||
           type.starts_with("font/woff2") || type.starts_with("application/gzip");
}

std::shared_ptr<const std::string> Gzip(const std::string& data) {
    z_stream z{};
    // 15 + 16: a gzip wrapper around the deflate stream, which every browser takes.
    if (deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) return nullptr;
    // deflateBound gives the worst-case size for these settings, so a single deflate call with
    // Z_FINISH can complete without a loop to grow the buffer.
    std::string out(deflateBound(&z, static_cast<uLong>(data.size())) + 32, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&z, Z_FINISH);
    const std::size_t written = z.total_out;
    deflateEnd(&z);
    // Null also when gzip saves nothing: an empty file still gets a header and trailer, so its
    // written size exceeds 0.
    if (result != Z_STREAM_END || written >= data.size()) return nullptr;
    out.resize(written);
    return std::make_shared<const std::string>(std::move(out));
}

// FNV-1a over the bytes: a strong validator for a file that has no version in its name.
std::string ContentTag(const std::string& data) {
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : data) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    std::ostringstream out;
    // std::hex stays in force for the size too: a file of 255 bytes gets a tag ending in "-ff".
    out << std::hex << hash << '-' << data.size();
    return out.str();
}

// Whether an Accept-Encoding header takes gzip (and does not refuse it with q=0).
bool AcceptsGzip(std::string_view header) {
    while (!header.empty()) {
        const std::size_t comma = header.find(',');
        std::string_view item = header.substr(0, comma);
        // The last item has no comma; npos + 1 would wrap to 0 and the loop would never end.
        header = comma == std::string_view::npos ? std::string_view{} : header.substr(comma + 1);
        while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
        const std::size_t semicolon = item.find(';');
        std::string_view coding = item.substr(0, semicolon);
        while (!coding.empty() && coding.back() == ' ') coding.remove_suffix(1);
        if (coding != "gzip" && coding != "*") continue;
        if (semicolon == std::string_view::npos) return true;
        std::string_view parameter = item.substr(semicolon + 1);
        // find_first_not_of gives npos when only spaces are left; the min turns that into "remove
        // everything".
        parameter.remove_prefix(std::min(parameter.find_first_not_of(' '), parameter.size()));
        if (!parameter.starts_with("q=")) return true;
        parameter.remove_prefix(2);
        // A weight made only of zeros and a dot is zero: "0.000" refuses, while "0.5" holds a 5
        // and accepts. After a refusal the scan goes on with the next item.
        if (parameter.find_first_not_of("0.") != std::string_view::npos) return true;
    }
    return false;
}

bool MatchesTag(std::string_view ifNoneMatch, const std::string& tag) {
    if (ifNoneMatch.find('*') != std::string_view::npos) return true;
    // A substring search covers lists and the W/ prefix alike. The tag includes its quotes, so
    // "abc" in quotes does not match inside a quoted "abc-gz".
    return ifNoneMatch.find(tag) != std::string_view::npos;
}

Reply NotFound() {
    return Reply{404, "text/plain; charset=utf-8", "not found\n", std::nullopt};
}

}  // namespace

StaticFiles::StaticFiles(fs::path root) {
    std::error_code ec;
    root_ = fs::canonical(root, ec);
    // canonical() leaves an empty path on failure, so the folder is kept as it was given.
    if (ec) root_ = std::move(root);
}

std::string StaticFiles::MediaType(std::string_view name) {
    static const std::pair<std::string_view, std::string_view> kTypes[] = {
        {".html", "text/html; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".mjs", "text/javascript; charset=utf-8"},
        {".wasm", "application/wasm"},
        {".data", "application/octet-stream"},
        {".json", "application/json"},
        {".webmanifest", "application/manifest+json"},
        {".css", "text/css; charset=utf-8"},
        {".txt", "text/plain; charset=utf-8"},
        {".svg", "image/svg+xml"},
        {".png", "image/png"},
        {".jpg", "image/jpeg"},
        {".jpeg", "image/jpeg"},
        {".gif", "image/gif"},
        {".webp", "image/webp"},
        {".ico", "image/x-icon"},
        {".wav", "audio/wav"},
        {".ttf", "font/ttf"},
        {".woff2", "font/woff2"},
    };
    const std::size_t dot = name.rfind('.');
    const std::size_t slash = name.rfind('/');
    // A dot before the last slash belongs to a folder: "v1.2/readme" has no extension and falls
    // through to the default type.
    if (dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash)) {
        std::string extension(name.substr(dot));
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        for (const auto& [known, type] : kTypes)
            if (extension == known) return std::string(type);
    }
    return "application/octet-stream";
}

std::optional<fs::path> StaticFiles::Resolve(const fs::path& root, std::string_view path) {
    if (path.empty() || path.front() != '/') return std::nullopt;
    if (path == "/") path = "/index.html";
    const std::optional<std::string> decoded = PercentDecodePath(path.substr(1));
    // The explicit length of 2 matters, since the literal starts with a NUL that would otherwise
    // end it. A NUL could cut the name short in system calls.
    if (!decoded || decoded->find_first_of(std::string_view("\0\\", 2)) != std::string::npos)
        return std::nullopt;
    fs::path candidate = root;
    // The split works on the decoded text, so a dot or slash that arrived percent-encoded meets
    // the same checks as a literal one. "/a//b" and "/a/" both produce an empty segment and are
    // refused.
    std::string_view rest = *decoded;
    while (true) {
        const std::size_t slash = rest.find('/');
        const std::string_view segment = rest.substr(0, slash);
        // Empty segments, "." and "..", and hidden names lead nowhere a page needs.
        if (segment.empty() || segment.front() == '.') return std::nullopt;
        candidate /= fs::path(std::string(segment));
        if (slash == std::string_view::npos) break;
        rest.remove_prefix(slash + 1);
    }
    // A link inside the folder may point anywhere: only what really lies inside is served.
    std::error_code ec;
    const fs::path real = fs::canonical(candidate, ec);
    if (ec) return std::nullopt;
    const fs::path realRoot = fs::canonical(root, ec);
    if (ec) return std::nullopt;
    // Compares whole path components, not characters: with the root /srv/web, the file /srv/web2/x
    // differs at the second component. The root must be used up and something must remain of the
    // file's path, which rules out the root itself.
    const auto [rootEnd, fileEnd] =
        std::mismatch(realRoot.begin(), realRoot.end(), real.begin(), real.end());
    if (rootEnd != realRoot.end() || fileEnd == real.end()) return std::nullopt;
    if (!fs::is_regular_file(real, ec)) return std::nullopt;
    return real;
}

std::shared_ptr<const StaticFiles::File> StaticFiles::Load(const fs::path& file) {
    std::error_code ec;
    // Time and size are taken before the contents. If the file changes during the read, the entry
    // carries the old stamp and the next request loads it again.
    const auto modified = fs::last_write_time(file, ec);
    if (ec) return nullptr;
    const std::uintmax_t size = fs::file_size(file, ec);
    if (ec) return nullptr;
    // Held through the read and the compression, so simultaneous requests for a new file load it
    // once; requests for other files wait meanwhile.
    const std::lock_guard lock(mutex_);
    // Creates a null entry for a new file. If the read then fails, the null stays and the next
    // request tries again.
    auto& cached = files_[file];
    if (cached && cached->modified == modified && cached->size == size) return cached;

    std::ifstream in(file, std::ios::binary);
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) {
        LogLine("web: cannot read " + file.string());
        return nullptr;
    }
    auto loaded = std::make_shared<File>();
    loaded->modified = modified;
    loaded->size = size;
    loaded->etag = ContentTag(data);
    if (!IsCompressed(MediaType(file.filename().string()))) loaded->gzip = Gzip(data);
    loaded->plain = std::make_shared<const std::string>(std::move(data));
    cached = loaded;
    return cached;
}

Reply StaticFiles::Serve(const Request& request) {
    const std::optional<fs::path> file = Resolve(root_, request.path);
    if (!file) return NotFound();
    const std::shared_ptr<const File> loaded = Load(*file);
    if (!loaded) return NotFound();

    const bool gzip = loaded->gzip && AcceptsGzip(request.acceptEncoding);
    // The two forms differ in bytes, so each needs its own strong tag; a client holding the gzip
    // form sends back the tag with "-gz".
    const std::string tag = "\"" + loaded->etag + (gzip ? "-gz" : "") + "\"";
    Reply reply{200, MediaType(file->filename().string()), {}, std::nullopt};
    reply.headers = {{"Cache-Control", "no-cache"},
                     {"ETag", tag},
                     {"Vary", "Accept-Encoding"},
                     {"X-Content-Type-Options", "nosniff"}};
    // Checked after the headers are set, so that a 304 carries the same ETag, Cache-Control and
    // Vary as the full reply, but no body.
    if (!request.ifNoneMatch.empty() && MatchesTag(request.ifNoneMatch, tag)) {
        reply.status = 304;
        return reply;
    }
    if (gzip) reply.headers.emplace_back("Content-Encoding", "gzip");
    reply.body = gzip ? *loaded->gzip : *loaded->plain;
    return reply;
}

}  // namespace lanesmith::server
