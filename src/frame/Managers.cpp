#include "frame/Managers.h"

#include <cerrno>
#include <chrono>
#include <cstring>

#include "frame/Base64.h"
#include "platform/engine/FileWriter.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/UtcStamp.h"

namespace lanesmith {

using engine::Log;
using engine::Prefs;

namespace {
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
    for (std::size_t i = 0; i + 1 < pieces.size(); i += 2) dict.Add(pieces[i], pieces[i + 1]);
    return dict;
}

void Managers::LoadSaveData(const std::string& str, bool forceSave) {
    const SaveDict dict = ParseContainerText(str);
    for (BaseManager* manager : managers) manager->LoadDataFromDicts(dict);
    if (forceSave) SaveDataToLocal();
}

namespace {
// The container text of a stored value; throws SaveFormatError when it cannot be read.
std::string ContainerText(bool isText, const std::string& stored) {
    if (!isText) throw SaveFormatError("the stored value is not a text");
    auto text = Base64Decode(stored);
    if (!text) throw SaveFormatError("the stored value is not valid Base64");
    return *text;
}
}  // namespace

void Managers::LoadDataFromLocal() {
    const bool isText = !Prefs::HasKey(key_save) || Prefs::HasString(key_save);
    const std::string stored =
        isText ? Prefs::GetString(key_save, "") : std::to_string(Prefs::GetInt(key_save));
    try {
        LoadSaveData(ContainerText(isText, stored), false);
    } catch (const SaveFormatError& e) {
        KeepUnreadableSave(stored, e.what());
        if (!LoadOlderSave()) {
            Log::Error("A new game was started.");
            for (BaseManager* manager : managers) manager->LoadDataFromDicts(SaveDict{});
        }
    }
    for (BaseManager* manager : managers) manager->Setup();
}

bool Managers::LoadOlderSave() {
    const std::optional<std::string> older = Prefs::Store().BackupString(key_save);
    if (!older) return false;
    try {
        LoadSaveData(ContainerText(true, *older), false);
    } catch (const SaveFormatError& e) {
        Log::Error(std::string("The save before it cannot be read either (") + e.what() + ").");
        return false;
    }
    loadedOlderSave_ = true;
    Log::Warning("The save before it was loaded from the backup.");
    return true;
}

void Managers::KeepUnreadableSave(const std::string& stored, const std::string& reason) {
    if (!Prefs::Store().savingEnabled()) {
        // Nothing is written this session, so the save stays where it is, untouched.
        unreadableSaveCopy_ = Prefs::Store().filePath();
        Log::Error("The saved game could not be read (" + reason + "); it was left in " +
                   unreadableSaveCopy_.string() + ".");
        return;
    }
    const std::filesystem::path dir = Prefs::Store().dataDir();
    const std::string stamp = engine::UtcStamp::FileName(std::chrono::system_clock::now());
    std::filesystem::path copy = dir / ("unreadable-save-" + stamp + ".txt");
    for (int i = 2; std::filesystem::exists(copy); ++i)
        copy = dir / ("unreadable-save-" + stamp + "-" + std::to_string(i) + ".txt");
    if (engine::FileWriter::WriteNewFile(copy, stored)) {
        unreadableSaveCopy_ = copy;
        Log::Error("The saved game could not be read (" + reason + "); it was kept in " +
                   copy.string() + ".");
    } else {
        // Without a copy, the only safe place left is the store itself, under another key.
        Prefs::SetString(key_save + ".unreadable", stored);
        Prefs::Flush();
        unreadableSaveCopy_ = Prefs::Store().filePath();
        Log::Error("The saved game could not be read (" + reason + ") nor copied to " +
                   copy.string() + " (" + std::strerror(errno) +
                   "); it was kept in the preference file.");
    }
}

std::string Managers::CollectSaveData() const {
    SaveDict dict;
    for (BaseManager* manager : managers) manager->SaveDataToDicts(dict);
    std::string text;
    bool first = true;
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
    Prefs::SetString(key_save, Base64Encode(CollectSaveData()));
    if (Prefs::Flush()) {
        lastSaveError_.clear();
        return true;
    }
    lastSaveError_ = Prefs::Store().lastFlushCause();
    ++failedSaves_;
    Log::Error("The game could not be saved: " + Prefs::Store().lastFlushError());
    OnSaveFailed.Invoke(lastSaveError_);
    return false;
}

void Managers::ClearAllData() {
    for (BaseManager* manager : managers) manager->ClearAllData();
    Prefs::Flush();
}

}  // namespace lanesmith
