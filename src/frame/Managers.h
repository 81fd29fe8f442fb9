#pragma once
// The manager registry and the local save container: one Base64 string in the preference
// store under "##rivet_ore##", holding the entries of every manager as
//   key ####key#### value #####ele##### key ####key#### value ...
// Saving is explicit (SaveDataToLocal); nothing is saved on a timer or on pause.
//
// An unreadable stored container (not Base64, a repeated key, an entry its manager cannot
// read, a value of the wrong type) does not stop the game and is never overwritten unseen:
// the stored value is kept in a file beside the preference file, the container of the save
// before (in the store's backup) is loaded when it reads, else every manager starts from
// its defaults; an error is logged and saveWasUnreadable() tells the main scene to inform
// the player.
//
// A save that fails is reported through OnSaveFailed with the reason in words (each time);
// the store is left as it was and the next save point tries again.
#include <filesystem>
#include <string>
#include <vector>

#include "frame/BaseManager.h"
#include "frame/OnAction.h"
#include "frame/SaveDict.h"
#include "platform/engine/Component.h"

namespace lanesmith {

class Managers : public engine::Component {
public:
    std::vector<BaseManager*> managers;
    const std::string key_save = "##rivet_ore##";
    const std::string element_Seperate = "#####ele#####";
    const std::string key_Seperate = "####key####";

    void Init();
    void LoadDataFromLocal();
    void LoadSaveData(const std::string& str, bool forceSave);
    std::string CollectSaveData() const;
    // Writes every manager's data to the store and flushes it; whether it reached the disk.
    bool SaveDataToLocal();
    void ClearAllData();

    // The first manager that is a T (or derives from it), else null.
    template <class T>
    T* Get() const {
        for (BaseManager* manager : managers)
            if (auto* t = dynamic_cast<T*>(manager)) return t;
        return nullptr;
    }

    // Splits container text into its entries; throws SaveFormatError on a repeated key.
    static SaveDict ParseContainerText(const std::string& text);

    bool saveWasUnreadable() const { return !unreadableSaveCopy_.empty(); }
    // Where the unreadable stored value was kept.
    const std::filesystem::path& unreadableSaveCopy() const { return unreadableSaveCopy_; }
    // Whether the save before (from the backup) was loaded in its place.
    bool loadedOlderSave() const { return loadedOlderSave_; }

    // Raised after each save that did not reach the disk, with the reason in plain words.
    OnAction<const std::string&> OnSaveFailed;
    // The reason the last save failed; empty after a good one.
    const std::string& lastSaveError() const { return lastSaveError_; }
    // Saves that failed since the game started.
    int failedSaves() const { return failedSaves_; }

private:
    void KeepUnreadableSave(const std::string& stored, const std::string& reason);
    bool LoadOlderSave();
    std::filesystem::path unreadableSaveCopy_;
    std::string lastSaveError_;
    int failedSaves_ = 0;
    bool loadedOlderSave_ = false;
};

}  // namespace lanesmith
