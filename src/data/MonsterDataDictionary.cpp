/*
 * Turns a monster level into a tier and scans the loaded rows for it, and builds those rows with
 * the first column as both Id and tier.
 */
#include "data/MonsterDataDictionary.h"

namespace lanesmith {

const MonsterData& MonsterDataDictionary::GetBestMonsterWithLevel(int level) const {
    if (level <= 0) return FirstRow();
    const int tier = (level - 1) / 10 + 1;
    for (const MonsterData& row : datas)
        if (row.Level == tier) return row;
    // A tier missing from the middle of the table ends here too.
    return LastRow();
}

MonsterData MonsterDataDictionary::ReadRow(const DataTableRow& row) const {
    MonsterData data;
    data.Id = row.Int(0, "Level");
    data.Level = data.Id;
    data.Hp = row.Double(1, "Hp");
    data.Gold = row.Double(2, "Gold");
    return data;
}

}  // namespace lanesmith
