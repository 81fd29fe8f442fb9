#include "platform/engine/Prefs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cassert>
#include <cerrno>
#include <nlohmann/json.hpp>
#include <string_view>
#include <system_error>

#include "platform/engine/BrowserStorage.h"
#include "platform/engine/FileWriter.h"
#include "platform/engine/Log.h"
#include "platform/engine/PrefsFiles.h"
#include "platform/engine/Utf8.h"

namespace lanesmith::engine {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using namespace prefs_files;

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

// The key is named (keys are fixed names of the game), the value never.
std::string ValidKey(std::string key) {
    if (Utf8::MakeValid(key))
        Log::Error("Prefs: a key is not valid UTF-8; its bad bytes were replaced by U+FFFD");
    return key;
}

PrefsStore* bound = nullptr;

}  // namespace

PrefsStore::PrefsStore(std::filesystem::path dataDir) : dataDir_(std::move(dataDir)) {}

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
    if (Utf8::MakeValid(value))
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

std::optional<PrefsStore::Value> PrefsStore::Find(const std::string& key) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

std::optional<PrefsStore::Value> PrefsStore::BackupValue(const std::string& key) const {
    if (!backupValues_) return std::nullopt;
    const auto it = backupValues_->find(key);
    if (it == backupValues_->end()) return std::nullopt;
    return it->second;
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
    // In a browser the file is in memory until the page copies it to its storage.
    std::string refused;
    if (!BrowserStorage::Persist(refused)) {
        Log::Error("Prefs: the browser did not keep the save before this one: " + refused);
        lastFlushError_ = "the browser did not keep " + main.string() + " (" + refused + ")";
        lastFlushCause_ = "the browser did not keep it (" + refused + ")";
        return false;
    }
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
