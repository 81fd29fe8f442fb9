#pragma once
// The manager registry and the local save container: one Base64 string in the preference
// store under "##rivet_ore##", holding the entries of every manager as
//   key ####key#### value #####ele##### key ####key#### value ...
// Saving is explicit (SaveDataToLocal); nothing is saved on a timer or on pause.
//
// An unreadable stored container (not Base64, not UTF-8 text, no entry, a repeated key, an
// entry its manager cannot read, a value of the wrong type) does not stop the game and is
// never overwritten unseen: the stored value is kept in a file beside the preference file,
// the container of the save before (in the store's backup) is loaded when it reads, else
// every manager starts from its defaults, and the backup's value is kept too when it does
// not read. An empty save beside a backup that holds a game is a lost game, met the same
// way. An error is logged and saveWasUnreadable() tells the main scene to inform the player.
//
// A save that reads but holds values no play can reach is set right by whoever knows the
// rules (after the tables load); KeepSaveBeforeRepair keeps the save as it was and records
// what was set right, for the player's notice.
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

    // The current save could not be used (unreadable, or empty beside a backup holding a game).
    bool saveWasUnreadable() const { return saveWasUnreadable_; }
    // It was unusable because it held no game at all (nothing was kept: there was nothing).
    bool saveHeldNoGame() const { return saveHeldNoGame_; }
    // Where each unreadable stored value was kept: the save's, then the backup's.
    const std::vector<std::filesystem::path>& unreadableSaveCopies() const {
        return unreadableSaveCopies_;
    }
    // Whether the save before (from the backup) was loaded in its place.
    bool loadedOlderSave() const { return loadedOlderSave_; }

    // Keeps the stored value that was loaded in a file of its own, and records
    // `whatWasSetRight` (one line per value, in words) for the player's notice.
    void KeepSaveBeforeRepair(std::vector<std::string> whatWasSetRight);
    const std::vector<std::string>& valuesSetRight() const { return setRight_; }
    const std::filesystem::path& saveBeforeRepair() const { return setRightCopy_; }

    // Raised after each save that did not reach the disk, with the reason in plain words.
    OnAction<const std::string&> OnSaveFailed;
    // The reason the last save failed; empty after a good one.
    const std::string& lastSaveError() const { return lastSaveError_; }
    // Saves that failed since the game started.
    int failedSaves() const { return failedSaves_; }

private:
    // `suffix` tells the backup's copy ("-bak") from the save's ("").
    void KeepUnreadableSave(const std::string& stored, const std::string& reason,
                            const std::string& suffix);
    // Writes `value` to `<prefix><UTC time><suffix>.txt` beside the preference file, else
    // into the store under a key of its own (`failure` then says why); where it went.
    std::filesystem::path KeepCopy(const std::string& prefix, const std::string& value,
                                   const std::string& suffix, std::string& failure);
    std::vector<std::filesystem::path> unreadableSaveCopies_;
    std::string loadedStored_;  // the stored value the managers were loaded from
    std::vector<std::string> setRight_;
    std::filesystem::path setRightCopy_;
    bool saveWasUnreadable_ = false;
    bool saveHeldNoGame_ = false;
    std::string lastSaveError_;
    int failedSaves_ = 0;
    bool loadedOlderSave_ = false;
};

}  // namespace lanesmith
