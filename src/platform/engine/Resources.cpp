/*
 * Locates the assets folder and reads text, sound lengths and configuration from it. The one
 * shared state is the folder path: SetAssetsDir must store it before the loaders run, because they
 * join their names onto it and an empty path leaves them relative to the current folder.
 * ExecutablePath gives the kind of path FindAssetsDir starts from. Failures surface differently:
 * LoadText returns nothing, LoadAudioFolder logs and skips the clip, LoadConfig throws.
 */
#include "platform/engine/Resources.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "platform/engine/AssetFile.h"
#include "platform/engine/Log.h"

namespace lanesmith::engine {
namespace fs = std::filesystem;
namespace {

fs::path& AssetsDirRef() {
    static fs::path dir;
    return dir;
}


// Bytes 44 AC 00 00 (hex) give 44100. The top byte is cast before its shift because 0x80 or more,
// moved up 24 bits, does not fit a signed int.
std::uint32_t ReadLE32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

}  // namespace

// Walks the chunks until "data", whose declared size is divided by the byte rate from "fmt ":
// 176400 bytes at 88200 per second give 2 s. The samples are never read, so the start of a file is
// enough. A "data" chunk that comes before "fmt " gives 0.
float Resources::WavLength(std::istream& in) {
    unsigned char header[12];
    if (!in.read(reinterpret_cast<char*>(header), 12) || std::memcmp(header, "RIFF", 4) != 0 ||
        std::memcmp(header + 8, "WAVE", 4) != 0)
        return 0;
    std::uint32_t byteRate = 0;
    unsigned char chunk[8];
    while (in.read(reinterpret_cast<char*>(chunk), 8)) {
        const std::uint32_t size = ReadLE32(chunk + 4);
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            unsigned char fmt[16];
            if (size < 16 || !in.read(reinterpret_cast<char*>(fmt), 16)) return 0;
            byteRate = ReadLE32(fmt + 8);
            // Sizes are 32-bit; the arithmetic stays in 64 bits so a huge one cannot wrap.
            in.seekg(static_cast<std::streamoff>(size) - 16 + (size & 1), std::ios::cur);
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            return byteRate ? static_cast<float>(size) / static_cast<float>(byteRate) : 0;
        } else {
            // Chunks are padded to an even length, so a size of 5 skips 6 bytes.
            in.seekg(static_cast<std::streamoff>(size) + (size & 1), std::ios::cur);
        }
    }
    return 0;
}

void Resources::SetAssetsDir(fs::path dir) {
    AssetsDirRef() = std::move(dir);
}
const fs::path& Resources::AssetsDir() {
    return AssetsDirRef();
}

fs::path Resources::ExecutablePath(const char* argv0) {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec && self.is_absolute()) return self;
    const std::string name = argv0 ? argv0 : "";
    if (name.empty()) return {};
    // A name with a slash is a path from the current folder; a bare one came from PATH.
    if (name.find('/') != std::string::npos) return fs::absolute(name, ec);
    const char* pathList = std::getenv("PATH");
    std::string_view rest = pathList ? pathList : "";
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        const std::string_view dir = rest.substr(0, colon);
        rest = colon == std::string_view::npos ? std::string_view{} : rest.substr(colon + 1);
        // An empty entry, as in "/bin::/usr/bin", is passed over, not taken as the current folder.
        if (dir.empty()) continue;
        const fs::path candidate = fs::path(dir) / name;
        if (fs::is_regular_file(candidate, ec)) return fs::absolute(candidate, ec);
    }
    return {};
}

fs::path Resources::FindAssetsDir(const fs::path& exe, const fs::path& installedDir) {
    std::error_code ec;
    std::vector<fs::path> candidates;
    if (!exe.empty()) {
        const fs::path exeDir = fs::weakly_canonical(exe, ec).parent_path();
        // For /usr/bin/lanesmith these are /usr/bin/assets, /usr/assets, /assets and
        // /usr/share/lanesmith. The order matters, as the first one holding Datas or sprites wins.
        candidates = {exeDir / "assets", exeDir.parent_path() / "assets",
                      exeDir.parent_path().parent_path() / "assets",
                      exeDir.parent_path() / "share" / "lanesmith"};
    }
    if (!installedDir.empty()) candidates.push_back(installedDir);
    for (const fs::path& candidate : candidates)
        if (fs::is_directory(candidate / "Datas", ec) ||
            fs::is_directory(candidate / "sprites", ec))
            return candidate;
    return {};
}

// Compares whole path components, so /data/assets2 is not inside /data/assets, while a folder
// counts as inside itself. A path that cannot be resolved gives false.
bool Resources::IsInside(const fs::path& path, const fs::path& dir) {
    std::error_code ec;
    const fs::path file = fs::weakly_canonical(path, ec);
    const fs::path folder = fs::weakly_canonical(dir, ec);
    if (file.empty() || folder.empty()) return false;
    auto f = file.begin();
    for (auto d = folder.begin(); d != folder.end(); ++d, ++f) {
        if (d->empty()) continue;  // the trailing slash of "dir/"
        if (f == file.end() || *f != *d) return false;
    }
    return true;
}

// Extensions are appended, not replaced: "a.b" tries "a.b.csv" first. The first file present
// decides, so an unreadable .csv ends the search even when a .txt lies beside it.
std::optional<std::string> Resources::LoadText(std::string_view path, std::string* why) {
    const fs::path base = AssetsDir() / fs::path(path);
    for (const char* ext : {".csv", ".txt", ".json", ""}) {
        fs::path file = base;
        file += ext;
        AssetFile::Read read = AssetFile::Whole(file);
        if (read.missing) continue;
        if (!read.bytes && why) *why = file.filename().string() + ": " + read.why;
        return std::move(read.bytes);
    }
    return std::nullopt;
}

std::vector<AudioClipInfo> Resources::LoadAudioFolder(std::string_view folder) {
    std::vector<AudioClipInfo> clips;
    std::error_code ec;
    // With the error code passed in, a folder that cannot be opened yields an empty list.
    for (const auto& entry : fs::directory_iterator(AssetsDir() / fs::path(folder), ec)) {
        if (entry.path().extension() != ".wav") continue;
        // The header is all the length needs.
        const AssetFile::Read head = AssetFile::Head(entry.path(), 64 << 10);
        if (!head.bytes) {
            Log::Warning("sound " + entry.path().string() + " left out: " +
                         (head.why.empty() ? "it cannot be read" : head.why));
            continue;
        }
        std::istringstream in(*head.bytes);
        // A clip whose header makes no sense is still listed, with length 0.
        clips.push_back({entry.path().stem().string(), entry.path(), WavLength(in)});
    }
    // Directory order is unspecified; sorting makes the result repeatable.
    std::sort(clips.begin(), clips.end(), [](auto& a, auto& b) { return a.name < b.name; });
    return clips;
}

Config Resources::LoadConfig(std::string_view name) {
    const std::string fileName = std::string(name) + ".json";
    const fs::path file = AssetsDir() / fileName;
    const AssetFile::Read read = AssetFile::Whole(file);
    if (read.missing) throw ConfigError("cannot read the configuration file " + file.string());
    if (!read.bytes) throw ConfigError(fileName + ": " + read.why);
    return Config::Parse(*read.bytes, fileName);
}

}  // namespace lanesmith::engine
