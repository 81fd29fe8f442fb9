#pragma once
// Base of every manager held by Managers. Managers::Init, LoadDataFromLocal,
// CollectSaveData and ClearAllData fan out to these hooks in list order:
//   Init               create working objects; no saved data yet
//   LoadDataFromDicts  read this manager's entries; build defaults when they are missing;
//                      throw SaveFormatError when an entry cannot be read
//   Setup              after every manager has loaded
//   SaveDataToDicts    add this manager's entries
//   ClearAllData       return to the state of a new player
#include "frame/SaveDict.h"
#include "platform/engine/Component.h"

namespace lanesmith {

class BaseManager : public engine::Component {
public:
    virtual void Init() {}
    virtual void Setup() {}
    virtual void SaveDataToDicts(SaveDict& /*dicts*/) {}
    virtual void LoadDataFromDicts(const SaveDict& /*dicts*/) {}
    virtual void ClearAllData() {}
};

}  // namespace lanesmith
