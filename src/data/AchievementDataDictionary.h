#pragma once
// Achievements, loaded from "Datas/achievements". Columns: Id, Title, DescriptionFormat,
// IsBigValue (true exactly when 1), TrackKey, then one goal value per column up to the end
// of the line. Empty goal columns are skipped; a column of white space alone is not empty
// and fails to read. A row needs at least one goal.
#include <string_view>

#include "data/AchievementData.h"
#include "data/BaseDataDictionaryGeneric.h"

namespace lanesmith {

class AchievementDataDictionary : public BaseDataDictionaryGeneric<AchievementData> {
public:
    static constexpr std::string_view kResourcePath = "Datas/achievements";
    std::string_view ResourcePath() const override { return kResourcePath; }

protected:
    AchievementData ReadRow(const DataTableRow& row) const override;
};

}  // namespace lanesmith
