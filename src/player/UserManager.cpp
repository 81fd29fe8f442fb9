/*
 * Keeps one live player record and swaps it only as a whole. Loading and clearing each build a
 * complete new record and pass it to Replace, which moves the tamper watch and tells listeners.
 * Saving just serializes the live record.
 */
#include "player/UserManager.h"

#include "frame/GameSystem.h"
#include "platform/engine/Log.h"
#include "player/TamperCheck.h"

namespace lanesmith {
namespace {

// Must cover the same four sub-records that UserStats::Setup registers.
void UnwatchRecord(const UserStats& record) {
    TamperCheck::Unwatch(record.Progress());
    TamperCheck::Unwatch(record.Wallet());
    TamperCheck::Unwatch(record.Buff());
    TamperCheck::Unwatch(record.Extra());
}

}  // namespace

UserManager* UserManager::Find() {
    Managers* managers = GameSystem::Manager();
    return managers ? managers->Get<UserManager>() : nullptr;
}

UserManager::UserManager() : stats(std::make_unique<UserStats>(UserStats::Default())) {}

UserManager::~UserManager() = default;

void UserManager::Init() {
    engine::Log::Info("Init?");
}

void UserManager::SaveDataToDicts(SaveDict& dicts) {
    dicts.Set(kEntryKey, serializer_stats.Serialize(*stats));
}

void UserManager::LoadDataFromDicts(const SaveDict& dicts) {
    const std::string* text = dicts.Find(kEntryKey);
    if (!text && !dicts.empty())
        // Every save writes the record, so entries without it are what is left of a damaged
        // save (a changed character in the key), not a new player.
        throw SaveFormatError(std::string("the save holds no entry \"") + kEntryKey + "\"");
    // Only a save with 0 entries gets here without text; one with 3 other entries has thrown
    // above.
    if (!text) {
        Replace(UserStats::Default());
        return;
    }
    try {
        // Parsing finishes before Replace starts, so a throw leaves the live record in place.
        Replace(serializer_stats.Deserialize(*text));
    } catch (const SaveFormatError& error) {
        throw SaveFormatError(std::string("save entry \"") + kEntryKey + "\": " + error.what());
    }
}

void UserManager::ClearAllData() {
    Replace(UserStats::Default());
}

void UserManager::Replace(UserStats next) {
    auto fresh = std::make_unique<UserStats>(std::move(next));
    fresh->Setup();
    // The old record lives on in retired_, so its destructor can't end the watch yet.
    UnwatchRecord(*stats);
    retired_.push_back(std::exchange(stats, std::move(fresh)));
    // Raised last, so listeners calling Stats() get the new record.
    OnStatsReplaced.Invoke();
}

}  // namespace lanesmith
