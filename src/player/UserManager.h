#pragma once
// The game's one manager: owns the live player record, builds the default record for a
// new player, reads it from the save entry "user_stats" at start-up and writes it back on
// every save (Managers decides when).
//
// The record object is replaced as a whole by LoadDataFromDicts and ClearAllData. Each
// replacement raises OnStatsReplaced after the new record is live, so that views holding
// subscriptions to the old sub-records' events can move them to the new ones. Replaced
// records are kept alive, unwatched, until the manager dies: a subscription left on an old
// record stays harmless (it hears nothing) and can still be released safely.
#include <memory>
#include <vector>

#include "frame/BaseManager.h"
#include "frame/OnAction.h"
#include "player/Serializer_UserStats.h"
#include "player/UserStats.h"

namespace lanesmith {

class UserManager : public BaseManager {
public:
    static constexpr const char* kEntryKey = "user_stats";

    // The game system's UserManager; null while there is no game system, or it has none.
    static UserManager* Find();

    // Holds a default record until the save is loaded, so Stats() is always valid.
    UserManager();
    ~UserManager() override;

    void Init() override;
    void SaveDataToDicts(SaveDict& dicts) override;
    // Throws SaveFormatError, leaving the live record as it was, when the entry cannot
    // be read or is missing from entries that are there. No entries at all: a new player.
    void LoadDataFromDicts(const SaveDict& dicts) override;
    // A fresh default record; nothing is written to the store.
    void ClearAllData() override;

    UserStats& Stats() { return *stats; }
    const UserStats& Stats() const { return *stats; }

    OnAction<> OnStatsReplaced;

private:
    void Replace(UserStats next);

    Serializer_UserStats serializer_stats;
    std::unique_ptr<UserStats> stats;
    std::vector<std::unique_ptr<UserStats>> retired_;
};

}  // namespace lanesmith
