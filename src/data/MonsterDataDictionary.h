#pragma once
// Monster tiers, loaded from "Datas/monsters". Columns: Level (stored as Id and Level), Hp,
// Gold. Monster level L belongs to tier (L - 1) / 10 + 1, so levels 1 to 10 are tier 1.
#include <string_view>

#include "data/BaseDataDictionaryGeneric.h"
#include "data/MonsterData.h"

namespace lanesmith {

class MonsterDataDictionary : public BaseDataDictionaryGeneric<MonsterData> {
public:
    static constexpr std::string_view kResourcePath = "Datas/monsters";
    std::string_view ResourcePath() const override { return kResourcePath; }

    // The row of the tier of monster level `level`: the first row for levels of 0 and
    // below, the last row for levels beyond the table. Raises on an empty table.
    const MonsterData& GetBestMonsterWithLevel(int level) const;

protected:
    MonsterData ReadRow(const DataTableRow& row) const override;
};

}  // namespace lanesmith
