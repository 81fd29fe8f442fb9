#pragma once
// Maps, loaded from "Datas/maps". Columns: Id, Name, MinLevel, MaxLevel, MapIcon, MapImage;
// later columns are ignored. Ids run 1, 2, 3, ... in file order.
#include <string_view>

#include "data/BaseDataDictionaryGeneric.h"
#include "data/MapData.h"

namespace lanesmith {

class MapDataDictionary : public BaseDataDictionaryGeneric<MapData> {
public:
    static constexpr std::string_view kResourcePath = "Datas/maps";
    std::string_view ResourcePath() const override { return kResourcePath; }

    // The first map whose tier range holds the tier of monster level `mLvl`; the last map
    // when none does. Raises on an empty table.
    const MapData& GetMapWithMonsterLevel(int mLvl) const;
    // The map after the one with id `mapId`, i.e. the row at position `mapId`; the last
    // map is its own next. Ids below 1 give the first map.
    const MapData& GetNextMapData(int mapId) const;

protected:
    MapData ReadRow(const DataTableRow& row) const override;
};

}  // namespace lanesmith
