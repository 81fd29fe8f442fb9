/*
 * Fills the Datas registry with the balance tables.
 */
#include "data/DataLoader.h"

#include <memory>

#include "data/AchievementDataDictionary.h"
#include "data/Datas.h"
#include "data/MapDataDictionary.h"
#include "data/MonsterDataDictionary.h"
#include "data/WeaponDataDictionary.h"

namespace lanesmith {

// Nothing is cleared first: a second call without Datas::Reset appends another set, and Datas::Get
// goes on finding the earlier tables.
void DataLoader::LoadTables() {
    Datas::Init();
    Datas::Add(std::make_unique<MonsterDataDictionary>());
    Datas::Add(std::make_unique<MapDataDictionary>());
    Datas::Add(std::make_unique<WeaponDataDictionary>());
    Datas::Add(std::make_unique<AchievementDataDictionary>());
}

void DataLoader::Start() {
    LoadTables();
}

}  // namespace lanesmith
