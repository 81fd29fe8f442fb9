// The reading half of the preference store: Open() and what it needs. Prefs.cpp holds the
// writing half.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <ctime>
#include <nlohmann/json.hpp>
#include <string_view>
#include <system_error>

#include "platform/engine/BrowserStorage.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/PrefsFiles.h"
#include "platform/engine/UtcStamp.h"

namespace lanesmith::engine {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using namespace prefs_files;

// Creates `dir` and its missing parents, each readable by the owner only.
bool MakeDirs(const fs::path& dir, int& err) {
    struct stat st {};
    if (::stat(dir.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return true;
        err = ENOTDIR;
        return false;
    }
    const fs::path parent = dir.parent_path();
    if (!parent.empty() && parent != dir && !MakeDirs(parent, err)) return false;
    if (::mkdir(dir.c_str(), 0700) == 0) return true;
    if (errno == EEXIST && ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return true;
    err = errno;
    return false;
}

// Moves a broken file to `<name>.corrupt-<UTC time>` without ever replacing an earlier one.
// Returns the new path, or an empty path when the file could not be moved.
fs::path MoveAside(const fs::path& file) {
    const std::string base = file.string() + ".corrupt-" +
                             UtcStamp::FileName(std::chrono::system_clock::now());
    for (int attempt = 1; attempt <= 100; ++attempt) {
        const fs::path target = attempt == 1 ? base : base + "-" + std::to_string(attempt);
        struct stat st {};
        if (::lstat(target.c_str(), &st) == 0) continue;
        if (::rename(file.c_str(), target.c_str()) == 0) return target;
        LogFailure("cannot move aside", file, errno);
        return {};
    }
    Log::Error("Prefs: cannot move aside " + file.string() + ": too many earlier copies");
    return {};
}

std::error_code ListFolder(const fs::path& dir, std::vector<fs::path>& names) {
    std::error_code ec;
    fs::directory_iterator it(dir, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) names.push_back(it->path());
    return ec;
}

PrefsStore::FolderLister folderLister = ListFolder;

}  // namespace

std::optional<PrefsStore::Values> PrefsStore::ParseText(std::string_view text) {
    const json doc = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
    Values values;
    for (const auto& [key, value] : doc.items()) {
        if (value.is_string()) {
            values.emplace(key, value.get<std::string>());
        } else if (value.is_number_unsigned()) {
            const auto n = value.get<std::uint64_t>();
            if (n > static_cast<std::uint64_t>(INT_MAX)) return std::nullopt;
            values.emplace(key, static_cast<int>(n));
        } else if (value.is_number_integer()) {
            const auto n = value.get<std::int64_t>();
            if (n < INT_MIN || n > INT_MAX) return std::nullopt;
            values.emplace(key, static_cast<int>(n));
        } else {
            // We never write anything else: such a file was damaged or made by hand.
            return std::nullopt;
        }
    }
    return values;
}

bool PrefsStore::LoadText(std::string_view text) {
    std::optional<Values> values = ParseText(text);
    if (!values) return false;
    values_ = std::move(*values);
    return true;
}

PrefsStore::ReadOutcome PrefsStore::ReadFile(const std::filesystem::path& path, Values& into) {
    // O_NONBLOCK only so that a FIFO put in the file's place cannot hang the start.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT) return {ReadResult::Missing, {}};
        // A link loop or a name too long is the file's own fault, not the folder's.
        if (errno == ELOOP || errno == ENXIO) return {ReadResult::Broken, Reason(errno)};
        return {ReadResult::Unreadable, Reason(errno)};
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        return {ReadResult::Unreadable, Reason(err)};
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return {ReadResult::Broken, "it is not a regular file"};
    }
    const std::string tooLarge =
        "it is larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB";
    if (static_cast<std::uintmax_t>(st.st_size) > kMaxFileBytes) {
        ::close(fd);
        return {ReadResult::Broken, tooLarge};
    }
    std::string text;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int err = errno;
            ::close(fd);
            return {ReadResult::Unreadable, Reason(err)};
        }
        if (n == 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
        // The file may grow while it is read.
        if (text.size() > kMaxFileBytes) {
            ::close(fd);
            return {ReadResult::Broken, tooLarge};
        }
    }
    ::close(fd);
    if (text.empty()) return {ReadResult::Empty, {}};
    std::optional<Values> values = ParseText(text);
    if (!values) return {ReadResult::Broken, "it is not a preferences file"};
    into = std::move(*values);
    return {ReadResult::Ok, {}};
}

void PrefsStore::SetFolderLister(FolderLister lister) {
    folderLister = lister ? lister : ListFolder;
}

bool PrefsStore::SweepTemporaryFiles() {
    // A temporary file can only be left over by a process that died inside Flush; the
    // store runs in one process, so none of them is being written now.
    std::vector<fs::path> names;
    if (const std::error_code ec = folderLister(dataDir_, names)) {
        TurnSavingOff("the data folder " + dataDir_.string() + " cannot be read (" + ec.message() +
                      ")");
        return false;
    }
    for (const fs::path& name : names) {
        if (!name.filename().string().starts_with(kTempPrefix)) continue;
        const fs::path path = dataDir_ / name.filename();
        if (::unlink(path.c_str()) != 0) LogFailure("cannot remove", path, errno);
    }
    return true;
}

void PrefsStore::TurnSavingOff(std::string reason) {
    if (!report_.savingOff.empty()) return;  // the first reason is the one that matters
    Log::Error("Prefs: saving is off for this session: " + reason);
    report_.savingOff = std::move(reason);
}

std::string PrefsStore::KeepAside(const fs::path& file, const std::string& why) {
    if (!savingEnabled()) return "could not be read (" + why + "); it was left as it is";
    const fs::path movedTo = MoveAside(file);
    if (movedTo.empty()) {
        TurnSavingOff(file.string() + " could not be read (" + why + ") nor moved aside");
        return "could not be read (" + why + ") nor moved aside";
    }
    report_.keptAside.push_back(movedTo);
    return "could not be read (" + why + ") and was moved to " + movedTo.string();
}

bool PrefsStore::Open() {
    values_.clear();
    openNotice_.clear();
    report_ = {};
    backupValues_.reset();
    lastFlushError_.clear();
    lastFlushCause_.clear();
    mainIsGood_ = false;

    // In a browser that keeps nothing, the folder lives in memory only: nothing written
    // would last, so the game plays without saving and says so.
    if (std::string refused = BrowserStorage::RefusedReason(); !refused.empty())
        TurnSavingOff("the browser keeps no data for this page (" + refused + ")");
    int err = 0;
    if (!MakeDirs(dataDir_, err)) {
        TurnSavingOff("the data folder " + dataDir_.string() + " cannot be created (" +
                      Reason(err) + ")");
        report_.loaded = PrefsOpenReport::Loaded::Nothing;
        openNotice_ = "Saving is off: " + report_.savingOff + ".";
        return false;
    }
    // A folder that cannot be listed may still hand out its files by name: they are read,
    // and nothing is written.
    SweepTemporaryFiles();

    const fs::path main = filePath();
    const fs::path backup = main.string() + ".bak";
    if (savingEnabled()) {
        ::chmod(main.c_str(), 0600);
        ::chmod(backup.c_str(), 0600);
    }

    const auto unreadable = [&](const fs::path& file, const std::string& why) {
        TurnSavingOff("the save file " + file.string() + " cannot be read (" + why + ")");
        return "cannot be read (" + why + ")";
    };

    Values values;
    const ReadOutcome mainRead = ReadFile(main, values);
    std::string mainWhat;
    switch (mainRead.result) {
        case ReadResult::Ok:
            values_ = std::move(values);
            mainIsGood_ = savingEnabled();
            break;
        case ReadResult::Missing:
            mainWhat = "was missing";
            break;
        case ReadResult::Empty:
            // Nothing in it worth keeping; out of the way so that it cannot become the backup.
            if (savingEnabled()) ::unlink(main.c_str());
            mainWhat = "was empty";
            break;
        case ReadResult::Unreadable:
            mainWhat = unreadable(main, mainRead.why);
            break;
        case ReadResult::Broken:
            mainWhat = KeepAside(main, mainRead.why);
            break;
    }

    // The backup is checked even when the main file is good: the next save replaces it,
    // and a damaged one must be kept aside before that.
    Values backupValues;
    const ReadOutcome backupRead = ReadFile(backup, backupValues);
    std::string backupWhat;
    switch (backupRead.result) {
        case ReadResult::Ok:
        case ReadResult::Missing:
            break;
        case ReadResult::Empty:
            if (savingEnabled()) ::unlink(backup.c_str());
            break;
        case ReadResult::Unreadable:
            backupWhat = "the backup " + backup.string() + " " + unreadable(backup, backupRead.why);
            break;
        case ReadResult::Broken:
            backupWhat = "the backup " + backup.string() + " " + KeepAside(backup, backupRead.why);
            break;
    }

    std::vector<std::string> clauses;
    if (mainRead.result == ReadResult::Ok) {
        report_.loaded = PrefsOpenReport::Loaded::Main;
        if (backupRead.result == ReadResult::Ok) backupValues_ = std::move(backupValues);
    } else if (mainRead.result == ReadResult::Missing && backupRead.result == ReadResult::Missing) {
        report_.loaded = PrefsOpenReport::Loaded::Nothing;  // the first run
    } else {
        std::string outcome;
        if (backupRead.result == ReadResult::Ok) {
            values_ = std::move(backupValues);
            report_.loaded = PrefsOpenReport::Loaded::Backup;
            outcome = "the backup " + backup.string() + " from the save before was loaded instead";
        } else {
            report_.loaded = PrefsOpenReport::Loaded::Nothing;
            outcome = "the game starts with empty preferences";
        }
        clauses.push_back("The preferences file " + main.string() + " " + mainWhat);
        if (!backupWhat.empty()) clauses.push_back(backupWhat);
        clauses.push_back(outcome);
        backupWhat.clear();
    }
    if (!backupWhat.empty()) clauses.push_back(backupWhat);
    if (!savingEnabled()) clauses.push_back("saving is off: " + report_.savingOff);
    for (std::size_t i = 0; i < clauses.size(); ++i) openNotice_ += (i ? "; " : "") + clauses[i];
    if (!openNotice_.empty()) {
        openNotice_[0] =
            static_cast<char>(std::toupper(static_cast<unsigned char>(openNotice_[0])));
        openNotice_ += ".";
        Log::Warning(openNotice_);
    }
    return savingEnabled();
}

}  // namespace lanesmith::engine
