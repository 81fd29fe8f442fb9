/*
 * Moves the managers' data between memory and one Base64 text in the preference store. Saving
 * collects the entries of every manager, joins them, encodes the text and flushes the store;
 * loading decodes, checks and splits it, then hands the same dictionary to each manager. When the
 * stored text cannot be used, loading falls back to the backup and then to defaults, keeping
 * copies of what it could not read. Setup runs once at the end of either path, after the managers
 * hold their final data.
 */
#include "frame/Managers.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <variant>

#include "frame/Base64.h"
#include "platform/engine/FileWriter.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/UtcStamp.h"
#include "platform/engine/Utf8.h"

namespace lanesmith {

using engine::Log;
using engine::Prefs;

namespace {
// ParseContainerText is static and splits with these constants, while CollectSaveData joins with
// the members element_Seperate and key_Seperate. The two pairs must stay equal, or a written save
// no longer splits into its entries.
const std::string kElementSeparator = "#####ele#####";
const std::string kKeySeparator = "####key####";

}  // namespace

void Managers::Init() {
    for (BaseManager* manager : managers) manager->Init();
}

SaveDict Managers::ParseContainerText(const std::string& text) {
    // Split at either separator, dropping empty pieces; pieces alternate key, value.
    std::vector<std::string> pieces;
    std::size_t start = 0, pos = 0;
    while (pos < text.size()) {
        std::size_t sepLength = 0;
        if (text.compare(pos, kElementSeparator.size(), kElementSeparator) == 0)
            sepLength = kElementSeparator.size();
        else if (text.compare(pos, kKeySeparator.size(), kKeySeparator) == 0)
            sepLength = kKeySeparator.size();
        if (sepLength == 0) {
            ++pos;
            continue;
        }
        if (pos > start) pieces.push_back(text.substr(start, pos - start));
        pos += sepLength;
        start = pos;
    }
    if (start < text.size()) pieces.push_back(text.substr(start));
    SaveDict dict;
    // A last piece without a partner is ignored: the pieces a, 1, b give the single entry a = 1.
    for (std::size_t i = 0; i + 1 < pieces.size(); i += 2) dict.Add(pieces[i], pieces[i + 1]);
    return dict;
}

void Managers::LoadSaveData(const std::string& str, bool forceSave) {
    const SaveDict dict = ParseContainerText(str);
    // Every save holds at least one entry: text without one is what is left of a damaged save.
    if (dict.empty() && !str.empty()) throw SaveFormatError("the saved text holds no entry");
    // A manager that throws leaves those before it already loaded from this dictionary, so a
    // caller that catches the error must load all of them again.
    for (BaseManager* manager : managers) manager->LoadDataFromDicts(dict);
    if (forceSave) SaveDataToLocal();
}

namespace {

// A stored container as the store holds it; the game only ever writes a string.
struct Stored {
    bool present = false;
    bool isText = true;
    std::string value;  // the string, or the integer in decimal

    // A save always holds a game; an empty one is either the first run or a lost game.
    bool HoldsGame() const { return present && !(isText && value.empty()); }
};

Stored FromValue(const std::optional<engine::PrefsStore::Value>& value) {
    if (!value) return {};
    if (const auto* text = std::get_if<std::string>(&*value)) return {true, true, *text};
    // An integer counts as present but not as text: a stored 7 becomes "7", so HoldsGame is true
    // and the value is treated as unreadable, not as a first run.
    return {true, false, std::to_string(std::get<int>(*value))};
}

// The container text of a stored value; throws SaveFormatError when it cannot be read.
std::string ContainerText(const Stored& stored) {
    if (!stored.isText) throw SaveFormatError("the stored value is not a text");
    auto text = Base64Decode(stored.value);
    if (!text) throw SaveFormatError("the stored value is not valid Base64");
    if (!engine::Utf8::IsValid(*text)) throw SaveFormatError("the saved text is not valid UTF-8");
    return *text;
}

}  // namespace

void Managers::LoadDataFromLocal() {
    const std::string& key = key_save;
    // Both values are taken before anything is loaded, because keeping an unreadable copy may
    // flush the store, and a flush can replace the backup.
    const Stored current = FromValue(Prefs::Store().Find(key));
    const Stored older = FromValue(Prefs::Store().BackupValue(key));

    auto load = [this](const Stored& stored, std::string& why) {
        try {
            LoadSaveData(ContainerText(stored), false);
            // Reached only when every manager accepted the data; KeepSaveBeforeRepair later writes
            // out this exact value.
            loadedStored_ = stored.value;
            return true;
        } catch (const SaveFormatError& e) {
            why = e.what();
            return false;
        }
    };

    std::string why;
    // A save that holds a game must load to pass here. One that holds none passes only if the
    // backup holds none either, which makes it a first run.
    if (current.HoldsGame() ? load(current, why) : !older.HoldsGame()) {
        if (!current.HoldsGame()) LoadSaveData("", false);  // the first run
        for (BaseManager* manager : managers) manager->Setup();
        return;
    }
    saveWasUnreadable_ = true;
    if (current.HoldsGame()) {
        KeepUnreadableSave(current.value, why, "");
    } else {
        saveHeldNoGame_ = true;
        Log::Error("The save holds no game, though the save before it does.");
    }
    std::string olderWhy;
    if (older.HoldsGame() && load(older, olderWhy)) {
        loadedOlderSave_ = true;
        // Held in the store at once, so that a flush before the next save point (a setting
        // changed) cannot push the one good copy out of the backup.
        Prefs::SetString(key, older.value);
        Log::Warning("The save before it was loaded from the backup.");
    } else {
        if (older.HoldsGame()) KeepUnreadableSave(older.value, olderWhy, "-bak");
        Log::Error("A new game was started.");
        // Defaults go to every manager, which also replaces whatever a failed load left in some of
        // them.
        for (BaseManager* manager : managers) manager->LoadDataFromDicts(SaveDict{});
    }
    for (BaseManager* manager : managers) manager->Setup();
}

std::filesystem::path Managers::KeepCopy(const std::string& prefix, const std::string& value,
                                         const std::string& suffix, std::string& failure) {
    const std::filesystem::path dir = Prefs::Store().dataDir();
    const std::string stamp = engine::UtcStamp::FileName(std::chrono::system_clock::now());
    std::filesystem::path copy = dir / (prefix + stamp + suffix + ".txt");
    // Existing files are not overwritten: if the plain name is taken, the next tries end in
    // "-2.txt", then "-3.txt".
    for (int i = 2; std::filesystem::exists(copy); ++i)
        copy = dir / (prefix + stamp + suffix + "-" + std::to_string(i) + ".txt");
    if (engine::FileWriter::WriteNewFile(copy, value)) return copy;
    // Read at once, since the store calls below could change errno.
    const std::string cause = std::strerror(errno);
    // Without a copy, the only safe place left is the store itself, under a key of its own.
    Prefs::SetString(key_save + "." + prefix + stamp + suffix, value);
    Prefs::Flush();
    // A non-empty failure tells the caller that the returned path is the preference file, not a
    // copy.
    failure = "could not be copied to " + copy.string() + " (" + cause + ")";
    return Prefs::Store().filePath();
}

void Managers::KeepUnreadableSave(const std::string& stored, const std::string& reason,
                                  const std::string& suffix) {
    const std::string which = suffix.empty() ? "The saved game" : "The save before it";
    if (!Prefs::Store().savingEnabled()) {
        // Nothing is written this session, so the save stays where it is, untouched.
        const std::filesystem::path file = Prefs::Store().filePath().string() +
                                           (suffix.empty() ? "" : ".bak");
        unreadableSaveCopies_.push_back(file);
        Log::Error(which + " could not be read (" + reason + "); it was left in " + file.string() +
                   ".");
        return;
    }
    std::string failure;
    const std::filesystem::path copy = KeepCopy("unreadable-save-", stored, suffix, failure);
    unreadableSaveCopies_.push_back(copy);
    if (failure.empty())
        Log::Error(which + " could not be read (" + reason + "); it was kept in " + copy.string() +
                   ".");
    else
        Log::Error(which + " could not be read (" + reason + ") and " + failure +
                   "; it was kept in the preference file.");
}

void Managers::KeepSaveBeforeRepair(std::vector<std::string> whatWasSetRight) {
    if (whatWasSetRight.empty()) return;
    std::string list;
    // Joined before the vector is moved away below; "a" and "b" become "a; b".
    for (const std::string& line : whatWasSetRight) list += (list.empty() ? "" : "; ") + line;
    setRight_ = std::move(whatWasSetRight);
    if (!Prefs::Store().savingEnabled()) {
        // With saving off the preference file is not rewritten, so it still holds the save as it
        // was.
        setRightCopy_ = Prefs::Store().filePath();
    } else {
        std::string failure;
        setRightCopy_ = KeepCopy("save-before-repair-", loadedStored_, "", failure);
        if (!failure.empty()) Log::Error("The save as it was " + failure + ".");
    }
    Log::Warning("The save held values no play can reach; they were set right (" + list +
                 "). The save as it was is kept in " + setRightCopy_.string() + ".");
}

std::string Managers::CollectSaveData() const {
    SaveDict dict;
    for (BaseManager* manager : managers) manager->SaveDataToDicts(dict);
    std::string text;
    bool first = true;
    // The element separator goes between entries only, so there is none at the start or the end.
    for (const auto& [key, value] : dict) {
        if (!first) text += element_Seperate;
        first = false;
        text += key;
        text += key_Seperate;
        text += value;
    }
    return text;
}

bool Managers::SaveDataToLocal() {
    // The store is updated in memory first; only the flush decides whether the save succeeded.
    Prefs::SetString(key_save, Base64Encode(CollectSaveData()));
    if (Prefs::Flush()) {
        lastSaveError_.clear();
        return true;
    }
    lastSaveError_ = Prefs::Store().lastFlushCause();
    ++failedSaves_;
    Log::Error("The game could not be saved: " + Prefs::Store().lastFlushError());
    // Raised last, so listeners already see the new reason and failure count.
    OnSaveFailed.Invoke(lastSaveError_);
    return false;
}

void Managers::ClearAllData() {
    for (BaseManager* manager : managers) manager->ClearAllData();
    // Writes out what the hooks changed in the store; no container is collected here, as
    // SaveDataToLocal does that.
    Prefs::Flush();
}

}  // namespace lanesmith
