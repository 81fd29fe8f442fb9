#pragma once
// The manager registry and the local save container: one Base64 string in the preference
// store under "##rivet_ore##", holding the entries of every manager as
//   key ####key#### value #####ele##### key ####key#### value ...
// Saving is explicit (SaveDataToLocal); nothing is saved on a timer or on pause.
//
// An unreadable stored container (not Base64, a repeated key, an entry its manager cannot
// read) does not stop the game and is never overwritten unseen: the stored value is kept
// in a file beside the preference file, every manager starts from its defaults, an error
// is logged and saveWasUnreadable() tells the main scene to inform the player.
#include <filesystem>
#include <string>
#include <vector>

#include "frame/BaseManager.h"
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

private:
    void KeepUnreadableSave(const std::string& stored, const std::string& reason);
    std::filesystem::path unreadableSaveCopy_;
};

}  // namespace lanesmith
