/*
 * Finds map rows by monster level or by the id before them, answering with the table's first or
 * last row when a lookup runs off its ends.
 */
#include "data/MapDataDictionary.h"

#include <cstddef>
#include <limits>

namespace lanesmith {

const MapData& MapDataDictionary::GetMapWithMonsterLevel(int mLvl) const {
    // 64-bit, so that the lowest int does not overflow; division truncates toward zero.
    const long long tier = (static_cast<long long>(mLvl) - 1) / 10 + 1;
    for (const MapData& row : datas)
        if (row.MinLevel <= tier && tier <= row.MaxLevel) return row;
    return LastRow();
}

const MapData& MapDataDictionary::GetNextMapData(int mapId) const {
    // Tested before the cast below, which would turn -1 into a huge position and give the last
    // map.
    if (mapId < 0) return FirstRow();
    if (static_cast<std::size_t>(mapId) >= datas.size()) return LastRow();
    return datas[static_cast<std::size_t>(mapId)];
}

MapData MapDataDictionary::ReadRow(const DataTableRow& row) const {
    MapData data;
    data.Id = row.Int(0, "Id");
    data.Name = row.Text(1, "Name");
    data.MinLevel = row.IntIn(2, "MinLevel", 1, std::numeric_limits<int>::max());
    // Needs MinLevel read first: a map from 5 to 3 is refused.
    data.MaxLevel = row.IntIn(3, "MaxLevel", data.MinLevel, std::numeric_limits<int>::max());
    data.MapIcon = row.Text(4, "MapIcon");
    data.MapImage = row.Text(5, "MapImage");
    return data;
}

}  // namespace lanesmith
