#pragma once
// The preference store: strings and integers by key, held in memory and written to
// `<data dir>/prefs.json` by Flush().
//
// Crash safety of Flush(): the new content goes to a uniquely named temporary file in the
// same folder (written in full even across interrupted system calls, fsync and close both
// checked), the current file is kept as `prefs.json.bak`, the temporary file is renamed
// over `prefs.json` and the folder is fsynced. A kill at any moment leaves either the old
// or the new complete file. The files are readable by their owner only (mode 0600).
//
// Open() (PrefsOpen.cpp): leftover temporary files are removed; an empty or damaged main file falls
// back to the `.bak` copy; a damaged file (main or backup; beyond 1 MiB counts as damaged) is moved
// aside to `prefs.json.corrupt-<UTC time>` before anything is written, and the store starts empty
// only when neither file reads. `openNotice()` and `openReport()` say so.
//
// The store never writes over a save it could not read: when the folder cannot be created
// or listed, a file cannot be opened or read (permissions, I/O), or a damaged file cannot be
// moved aside, saving is off for the whole session. Whatever could be read is held and
// played with, every Flush() fails with the reason, and no file in the folder is touched.
#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <variant>
#include <vector>

namespace lanesmith::engine {

// What Open() found, for telling the player.
struct PrefsOpenReport {
    enum class Loaded { Main, Backup, Nothing };
    Loaded loaded = Loaded::Main;  // Nothing also on a first run (then nothing else is set)
    // Damaged files moved out of the way, unchanged; each is named in openNotice().
    std::vector<std::filesystem::path> keptAside;
    // Why saving is off this session, in words; empty when saving works.
    std::string savingOff;
};

class PrefsStore {
public:
    static constexpr std::size_t kMaxFileBytes = 1 << 20;

    explicit PrefsStore(std::filesystem::path dataDir);

    // Reads the files (see above). Creates the data dir when missing. Returns false when
    // saving is off (see above); the store then holds what could be read and is usable.
    bool Open();
    // Empty unless Open() had to move a broken file aside, fall back to the backup or turn
    // saving off.
    const std::string& openNotice() const { return openNotice_; }
    const PrefsOpenReport& openReport() const { return report_; }
    bool savingEnabled() const { return report_.savingOff.empty(); }
    // Why the last Flush() failed, naming the file; empty after a good one.
    const std::string& lastFlushError() const { return lastFlushError_; }
    // The same in a few plain words for the player ("No space left on device").
    const std::string& lastFlushCause() const { return lastFlushCause_; }

    // Lists the names in a folder; a failure comes back as an error code. Replaceable so
    // that tests can play a folder the game cannot list (root reads every folder).
    using FolderLister = std::error_code (*)(const std::filesystem::path& dir,
                                             std::vector<std::filesystem::path>& names);
    static void SetFolderLister(FolderLister lister);  // null: the real listing

    // The file format: a JSON object of strings and integers. LoadText replaces what the
    // store holds and returns true when `text` is such a file; otherwise nothing changes.
    bool LoadText(std::string_view text);
    std::optional<std::string> ToText() const;

    std::string GetString(const std::string& key, const std::string& defaultValue = {}) const;
    int GetInt(const std::string& key, int defaultValue = 0) const;
    // Keys and values are stored as JSON text: bytes that are not valid UTF-8 are replaced
    // by U+FFFD here (and an error is logged) so that what is read back equals what is held.
    void SetString(const std::string& key, std::string value);
    void SetInt(const std::string& key, int value);
    bool HasKey(const std::string& key) const;
    // Whether `key` holds a string (not an integer).
    bool HasString(const std::string& key) const;
    using Value = std::variant<std::string, int>;
    // The value under `key`, of whichever kind it is; none when the key is absent.
    std::optional<Value> Find(const std::string& key) const;
    // The value under `key` in the backup, when Open() loaded the main file and the backup
    // read too: the save before, for a caller that cannot use the current one.
    std::optional<Value> BackupValue(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();

    // Writes the store to disk atomically. Returns false (and logs why) on failure; the
    // file on disk is then unchanged.
    bool Flush();

    const std::filesystem::path& dataDir() const { return dataDir_; }
    std::filesystem::path filePath() const { return dataDir_ / "prefs.json"; }

private:
    using Values = std::map<std::string, Value>;
    // Unreadable: the file is there but cannot be opened or read (permissions, I/O);
    // Broken: it was read and is not a store.
    enum class ReadResult { Missing, Empty, Broken, Unreadable, Ok };
    struct ReadOutcome {
        ReadResult result = ReadResult::Missing;
        std::string why;  // for Broken and Unreadable
    };

    static ReadOutcome ReadFile(const std::filesystem::path& path, Values& into);
    static std::optional<Values> ParseText(std::string_view text);
    bool SweepTemporaryFiles();
    // Moves a damaged file aside; turns saving off when it cannot. Returns the clause for
    // the notice.
    std::string KeepAside(const std::filesystem::path& file, const std::string& why);
    void TurnSavingOff(std::string reason);
    // Makes `prefs.json.bak` a complete copy of the current `prefs.json`; logs a failure.
    bool KeepBackup(const std::filesystem::path& tempName) const;
    bool FlushFailed(std::string what, const std::filesystem::path& path, int err);

    std::filesystem::path dataDir_;
    Values values_;
    std::string openNotice_;
    PrefsOpenReport report_;
    std::string lastFlushError_;
    std::string lastFlushCause_;
    std::optional<Values> backupValues_;  // see BackupValue
    // True while `prefs.json` is known to hold a complete, readable store (read by Open or
    // written by Flush). Only such a file may replace the backup: a broken main file must
    // never push out the one good copy.
    bool mainIsGood_ = false;
};

// The game's view of the engine's one store.
class Prefs {
public:
    static std::string GetString(const std::string& key, const std::string& defaultValue = {});
    static int GetInt(const std::string& key, int defaultValue = 0);
    static void SetString(const std::string& key, std::string value);
    static void SetInt(const std::string& key, int value);
    static bool HasKey(const std::string& key);
    static bool HasString(const std::string& key);
    static void DeleteKey(const std::string& key);
    static bool Flush();
    static PrefsStore& Store();
    static void Bind(PrefsStore* store);
};

}  // namespace lanesmith::engine
