#include "platform/engine/Prefs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cassert>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <ctime>
#include <nlohmann/json.hpp>
#include <string_view>
#include <system_error>

#include "platform/engine/FileWriter.h"
#include "platform/engine/Log.h"

namespace lanesmith::engine {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Every temporary name Flush makes starts with this, so one sweep in Open finds them all.
constexpr std::string_view kTempPrefix = "prefs.json.tmp-";

std::string Reason(int err) {
    return std::generic_category().message(err);
}

void LogFailure(std::string_view what, const fs::path& path, int err) {
    // Paths and errno texts only: values may hold account tokens.
    Log::Error("Prefs: " + std::string(what) + " " + path.string() + ": " + Reason(err));
}

// Names unique within this process; the pid keeps two processes apart.
std::string UniqueTempName(std::string_view suffix = {}) {
    static std::atomic<unsigned> counter{0};
    return std::string(kTempPrefix) + std::to_string(::getpid()) + "-" +
           std::to_string(counter.fetch_add(1)) + std::string(suffix);
}

bool SyncFd(int fd) {
    while (::fsync(fd) != 0)
        if (errno != EINTR) return false;
    return true;
}

// Linux releases the descriptor even when close() reports EINTR, and the data was already
// synced, so only other errors count.
bool CloseFd(int fd) {
    return ::close(fd) == 0 || errno == EINTR;
}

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

std::string UtcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    ::gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

// Moves a broken file to `<name>.corrupt-<UTC time>` without ever replacing an earlier one.
// Returns the new path, or an empty path when the file could not be moved.
fs::path MoveAside(const fs::path& file) {
    const std::string base = file.string() + ".corrupt-" + UtcStamp();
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

// Length of the well-formed UTF-8 sequence at `s` (Unicode table 3-7: no overlong forms,
// no surrogates, nothing past U+10FFFF), or 0 when it is ill-formed. The JSON writer and
// reader apply the same rule.
std::size_t Utf8SequenceLength(const unsigned char* s, std::size_t size) {
    const auto inRange = [&](std::size_t i, unsigned lo, unsigned hi) {
        return i < size && s[i] >= lo && s[i] <= hi;
    };
    const unsigned lead = s[0];
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return inRange(1, 0x80, 0xBF) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        const unsigned lo = lead == 0xE0 ? 0xA0 : 0x80;
        const unsigned hi = lead == 0xED ? 0x9F : 0xBF;
        return inRange(1, lo, hi) && inRange(2, 0x80, 0xBF) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        const unsigned lo = lead == 0xF0 ? 0x90 : 0x80;
        const unsigned hi = lead == 0xF4 ? 0x8F : 0xBF;
        return inRange(1, lo, hi) && inRange(2, 0x80, 0xBF) && inRange(3, 0x80, 0xBF) ? 4 : 0;
    }
    return 0;
}

// Replaces each ill-formed byte by U+FFFD. Returns whether anything was replaced.
bool MakeValidUtf8(std::string& text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    std::size_t i = 0;
    // Saves are mostly ASCII (Base64), so that case is a plain scan.
    while (i < size) {
        const std::size_t n = bytes[i] < 0x80 ? 1 : Utf8SequenceLength(bytes + i, size - i);
        if (n == 0) break;
        i += n;
    }
    if (i == size) return false;

    std::string fixed = text.substr(0, i);
    while (i < size) {
        const std::size_t n = Utf8SequenceLength(bytes + i, size - i);
        if (n == 0) {
            fixed += "\xEF\xBF\xBD";
            ++i;
        } else {
            fixed.append(text, i, n);
            i += n;
        }
    }
    text = std::move(fixed);
    return true;
}

// The key is named (keys are fixed names of the game), the value never.
std::string ValidKey(std::string key) {
    if (MakeValidUtf8(key))
        Log::Error("Prefs: a key is not valid UTF-8; its bad bytes were replaced by U+FFFD");
    return key;
}

std::error_code ListFolder(const fs::path& dir, std::vector<fs::path>& names) {
    std::error_code ec;
    fs::directory_iterator it(dir, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) names.push_back(it->path());
    return ec;
}

PrefsStore* bound = nullptr;
PrefsStore::FolderLister folderLister = ListFolder;

}  // namespace

PrefsStore::PrefsStore(std::filesystem::path dataDir) : dataDir_(std::move(dataDir)) {}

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

std::optional<std::string> PrefsStore::ToText() const {
    try {
        json doc = json::object();
        for (const auto& entry : values_)
            std::visit([&](const auto& v) { doc[entry.first] = v; }, entry.second);
        return doc.dump(2) + "\n";
    } catch (const json::exception& e) {
        // Keys and values are kept valid UTF-8, so this is not expected; e.what() names
        // no value.
        Log::Error(std::string("Prefs: cannot encode the preferences: ") + e.what());
        return std::nullopt;
    }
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
    lastFlushError_.clear();
    lastFlushCause_.clear();
    mainIsGood_ = false;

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

std::string PrefsStore::GetString(const std::string& key, const std::string& defaultValue) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const auto* text = std::get_if<std::string>(&it->second);
    return text ? *text : defaultValue;
}

int PrefsStore::GetInt(const std::string& key, int defaultValue) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const int* number = std::get_if<int>(&it->second);
    return number ? *number : defaultValue;
}

void PrefsStore::SetString(const std::string& key, std::string value) {
    std::string validKey = ValidKey(key);
    if (MakeValidUtf8(value))
        Log::Error("Prefs: the value of \"" + validKey +
                   "\" is not valid UTF-8; its bad bytes were replaced by U+FFFD");
    values_.insert_or_assign(std::move(validKey), std::move(value));
}

void PrefsStore::SetInt(const std::string& key, int value) {
    values_.insert_or_assign(ValidKey(key), value);
}

bool PrefsStore::HasKey(const std::string& key) const {
    return values_.contains(key);
}

bool PrefsStore::HasString(const std::string& key) const {
    const auto it = values_.find(key);
    return it != values_.end() && std::holds_alternative<std::string>(it->second);
}

void PrefsStore::DeleteKey(const std::string& key) {
    values_.erase(key);
}

void PrefsStore::DeleteAll() {
    values_.clear();
}

bool PrefsStore::KeepBackup(const std::filesystem::path& tempName) const {
    const fs::path main = filePath();
    const fs::path backup = main.string() + ".bak";
    const auto fail = [&](int err) {
        ::unlink(tempName.c_str());
        LogFailure("cannot keep a backup of", main, err);
        return false;
    };
    // The backup is made under a temporary name and renamed into place, so `.bak` too is
    // always a complete file. A hard link costs nothing; the copy is for file systems
    // without links.
    if (::link(main.c_str(), tempName.c_str()) != 0) {
        if (errno == ENOENT) return true;  // no current file, nothing to keep
        const int in = ::open(main.c_str(), O_RDONLY | O_CLOEXEC);
        if (in < 0) return errno == ENOENT || fail(errno);
        const int out = ::open(tempName.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
        if (out < 0) {
            const int err = errno;
            ::close(in);
            return fail(err);
        }
        int err = 0;
        char buffer[1 << 16];
        for (;;) {
            const ssize_t n = ::read(in, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) err = errno;
            if (n <= 0) break;
            if (!FileWriter::WriteAll(out, std::string_view(buffer, static_cast<std::size_t>(n)))) {
                err = errno;
                break;
            }
        }
        ::close(in);
        if (err == 0 && !SyncFd(out)) err = errno;
        if (!CloseFd(out) && err == 0) err = errno;
        if (err != 0) return fail(err);
    }
    if (::rename(tempName.c_str(), backup.c_str()) != 0) return fail(errno);
    return true;
}

bool PrefsStore::FlushFailed(std::string what, const fs::path& path, int err) {
    LogFailure(what, path, err);
    lastFlushError_ = std::move(what) + " " + path.string() + " (" + Reason(err) + ")";
    lastFlushCause_ = Reason(err);
    return false;
}

bool PrefsStore::Flush() {
    if (!savingEnabled()) {
        lastFlushError_ = report_.savingOff;
        lastFlushCause_ = "saving is off: the save folder could not be read";
        return false;
    }
    const std::optional<std::string> text = ToText();
    if (!text) {
        lastFlushError_ = lastFlushCause_ = "the preferences cannot be encoded";
        return false;
    }

    const fs::path main = filePath();
    fs::path temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = dataDir_ / UniqueTempName();
        fd = ::open(temp.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return FlushFailed("cannot create a temporary file for", main, errno);

    const auto fail = [&](std::string_view what, int err) {
        ::unlink(temp.c_str());
        return FlushFailed(std::string(what), main, err);
    };
    // The umask may have taken bits from the mode given to open().
    if (::fchmod(fd, 0600) != 0 || !FileWriter::WriteAll(fd, *text) || !SyncFd(fd)) {
        const int err = errno;
        ::close(fd);
        return fail("cannot write", err);
    }
    if (!CloseFd(fd)) return fail("cannot write", errno);

    // Only a file known to be good may replace the backup (see mainIsGood_). Without a
    // backup the save itself is still sound, so a failure here does not stop it.
    if (mainIsGood_) KeepBackup(dataDir_ / UniqueTempName("-bak"));

    if (::rename(temp.c_str(), main.c_str()) != 0) return fail("cannot replace", errno);
    mainIsGood_ = true;

    const int dir = ::open(dataDir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return FlushFailed("cannot open the data folder to sync", dataDir_, errno);
    // Some file systems cannot sync a folder (EINVAL); there is nothing more to do then.
    const bool synced = SyncFd(dir) || errno == EINVAL;
    const int err = errno;
    ::close(dir);
    if (!synced) return FlushFailed("cannot sync the data folder", dataDir_, err);
    lastFlushError_.clear();
    lastFlushCause_.clear();
    return true;
}

PrefsStore& Prefs::Store() {
    assert(bound != nullptr && "Prefs used before a store was bound: call Prefs::Bind(&store)");
    return *bound;
}

void Prefs::Bind(PrefsStore* store) {
    bound = store;
}

std::string Prefs::GetString(const std::string& key, const std::string& defaultValue) {
    return Store().GetString(key, defaultValue);
}
int Prefs::GetInt(const std::string& key, int defaultValue) {
    return Store().GetInt(key, defaultValue);
}
void Prefs::SetString(const std::string& key, std::string value) {
    Store().SetString(key, std::move(value));
}
void Prefs::SetInt(const std::string& key, int value) {
    Store().SetInt(key, value);
}
bool Prefs::HasKey(const std::string& key) {
    return Store().HasKey(key);
}
bool Prefs::HasString(const std::string& key) {
    return Store().HasString(key);
}
void Prefs::DeleteKey(const std::string& key) {
    Store().DeleteKey(key);
}
bool Prefs::Flush() {
    return Store().Flush();
}

}  // namespace lanesmith::engine
