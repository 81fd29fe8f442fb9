/*
 * Repairs the record at start if both the user manager and the weapon table are found, and passes
 * the change list on even when it is empty.
 */
#include "player/RecordRepairOnLoad.h"

#include "data/Datas.h"
#include "frame/GameSystem.h"
#include "player/RecordRepair.h"
#include "player/UserManager.h"

namespace lanesmith {

void RecordRepairOnLoad::Start() {
    UserManager* users = UserManager::Find();
    const auto* weapons = Datas::Get<WeaponDataDictionary>();
    if (!users || !weapons) return;
    // A working copy, so the clock reading does not overwrite the authored waits.
    RecordRepair::Waits now = waits;
    if (restClock) now.restClockNow = restClock();
    GameSystem::Manager()->KeepSaveBeforeRepair(RecordRepair::SetRight(users->Stats(), *weapons, now));
}

}  // namespace lanesmith
