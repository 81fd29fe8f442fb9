#include "data/MonsterDataDictionary.h"

#include <limits>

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
    data.Id = row.IntIn(0, "Level", 1, std::numeric_limits<int>::max());
    data.Level = data.Id;
    // A monster must be killable, and its hit points stay far from overflowing once the
    // level and boss multipliers apply.
    data.Hp = row.DoubleIn(1, "Hp", 0, DataTableRow::kMostAmount, true);
    data.Gold = row.DoubleIn(2, "Gold", 0, DataTableRow::kMostAmount);
    return data;
}

}  // namespace lanesmith
