/*
 * Looks up steps of the weapon ladder, works out the step after one and tells when the ladder is
 * finished. The last row is both the answer to a failed lookup and the measure of the end, so the
 * table must list the top step last.
 */
#include "data/WeaponDataDictionary.h"

#include <limits>
#include <string>

#include "platform/engine/Log.h"

namespace lanesmith {

const WeaponData& WeaponDataDictionary::GetWeaponWithEnhanceGrade(int enhance, int grade) const {
    for (const WeaponData& row : datas)
        if (row.Grade == grade && row.Enhance == enhance) return row;
    return LastRow();
}

const WeaponData& WeaponDataDictionary::GetNextWeaponWithEnhanceGrade(int enhance,
                                                                      int grade) const {
    // A step past the largest int is past the table too: the last row, without the sum
    // overflowing on the way.
    constexpr int kLargest = std::numeric_limits<int>::max();
    // From grade 2 +10 the next step is grade 3 +0; from grade 2 +3 it is grade 2 +4.
    if (enhance == 10) return grade == kLargest ? LastRow() : GetWeaponWithEnhanceGrade(0, grade + 1);
    if (enhance == kLargest) return LastRow();
    return GetWeaponWithEnhanceGrade(enhance + 1, grade);
}

bool WeaponDataDictionary::IsMaximumLevel(int enhance, int upgrade) const {
    const WeaponData& last = LastRow();
    std::string line = "upgrade " + std::to_string(upgrade) + " - " + std::to_string(last.Grade) +
                       " | enhance " + std::to_string(enhance) + " - " +
                       std::to_string(last.Enhance);
    // Logged only when the text differs from the previous one, so repeated questions about the
    // same step write one line.
    if (line != lastLogged_) {
        engine::Log::Info(line);
        lastLogged_ = std::move(line);
    }
    return upgrade >= last.Grade && enhance >= last.Enhance;
}

WeaponData WeaponDataDictionary::ReadRow(const DataTableRow& row) const {
    WeaponData data;
    data.Id = row.Int(0, "Id");
    data.Name = row.Text(1, "Name");
    data.Grade = row.IntIn(2, "Grade", 1, std::numeric_limits<int>::max());
    data.Enhance = row.IntIn(3, "Enhance", 0, 10);
    data.Damage = row.DoubleIn(4, "Damage", 0, DataTableRow::kMostAmount);
    data.Gold = row.DoubleIn(5, "Gold", 0, DataTableRow::kMostAmount);  // the price of the step
    // Checked against its range as a double, since the row has no ranged float reader, then
    // narrowed.
    data.ChanceToAlchemy = static_cast<float>(row.DoubleIn(6, "ChanceToAlchemy", 0, 100));
    data.ImageName = row.Text(7, "ImageName");
    return data;
}

}  // namespace lanesmith
