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
// Open(): leftover temporary files are removed; an empty or unreadable main file falls
// back to the `.bak` copy; a main file that cannot be read is moved aside to
// `prefs.json.corrupt-<UTC time>` and the store starts empty, and `openNotice()` says so.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <variant>

namespace lanesmith::engine {

class PrefsStore {
public:
    explicit PrefsStore(std::filesystem::path dataDir);

    // Reads the file (see above). Creates the data dir when missing. Returns false only
    // when the folder cannot be created or read; the store is then empty and usable.
    bool Open();
    // Empty unless Open() had to move a broken file aside or fall back to the backup.
    const std::string& openNotice() const { return openNotice_; }

    std::string GetString(const std::string& key, const std::string& defaultValue = {}) const;
    int GetInt(const std::string& key, int defaultValue = 0) const;
    // Keys and values are stored as JSON text: bytes that are not valid UTF-8 are replaced
    // by U+FFFD here (and an error is logged) so that what is read back equals what is held.
    void SetString(const std::string& key, std::string value);
    void SetInt(const std::string& key, int value);
    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();

    // Writes the store to disk atomically. Returns false (and logs why) on failure; the
    // file on disk is then unchanged.
    bool Flush();

    const std::filesystem::path& dataDir() const { return dataDir_; }
    std::filesystem::path filePath() const { return dataDir_ / "prefs.json"; }

private:
    using Value = std::variant<std::string, int>;
    using Values = std::map<std::string, Value>;
    enum class ReadResult { Missing, Empty, Broken, Ok };

    static ReadResult ReadFile(const std::filesystem::path& path, Values& into);
    // Makes `prefs.json.bak` a complete copy of the current `prefs.json`; logs a failure.
    bool KeepBackup(const std::filesystem::path& tempName) const;

    std::filesystem::path dataDir_;
    Values values_;
    std::string openNotice_;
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
    static void DeleteKey(const std::string& key);
    static bool Flush();
    static PrefsStore& Store();
    static void Bind(PrefsStore* store);
};

}  // namespace lanesmith::engine
