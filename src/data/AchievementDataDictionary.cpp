/*
 * Reads one achievement from a table line: five fixed columns, then as many goal columns as the
 * line has.
 */
#include "data/AchievementDataDictionary.h"

namespace lanesmith {

AchievementData AchievementDataDictionary::ReadRow(const DataTableRow& row) const {
    constexpr int kFirstGoal = 5;
    AchievementData data;
    data.Id = row.Int(0, "Id");
    data.Title = row.Text(1, "Title");
    data.DescriptionFormat = row.Text(2, "DescriptionFormat");
    data.IsBigValue = row.Int(3, "IsBigValue") == 1;
    data.TrackKey = row.Text(4, "TrackKey");
    // Called only for its check: a line that ends before the first goal column is reported as
    // missing that column.
    row.Raw(kFirstGoal, "Goals");
    for (int column = kFirstGoal; column < row.ColumnCount(); ++column)
        if (!row.Raw(column, "Goals").empty()) data.Goals.push_back(row.Double(column, "Goals"));
    // The panel and GetProgress need a goal to work on.
    if (data.Goals.empty()) row.Fail(kFirstGoal, "Goals", "no goal value; at least one is needed");
    return data;
}

}  // namespace lanesmith
