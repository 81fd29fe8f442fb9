#pragma once
// The weapon ladder, loaded from "Datas/weapons": one row per (grade, enhancement) pair in
// ladder order, the last row the top. Columns: Id, Name, Grade, Enhance, Damage, Gold,
// ChanceToAlchemy, ImageName; later columns are ignored.
//
// A pair the table does not hold resolves to the last row (the strongest weapon), never to
// none. The lookups raise DataTableError on an empty table.
#include <string>
#include <string_view>

#include "data/BaseDataDictionaryGeneric.h"
#include "data/WeaponData.h"

namespace lanesmith {

class WeaponDataDictionary : public BaseDataDictionaryGeneric<WeaponData> {
public:
    static constexpr std::string_view kResourcePath = "Datas/weapons";
    std::string_view ResourcePath() const override { return kResourcePath; }

    // The first row with that grade and enhancement; the last row when none matches.
    const WeaponData& GetWeaponWithEnhanceGrade(int enhance, int grade) const;
    // The step after (grade, enhance): the next enhancement, or after +10 the next grade at
    // +0. Past the top this is the last row.
    const WeaponData& GetNextWeaponWithEnhanceGrade(int enhance, int grade) const;
    // The price of the forge attempt that leads to `wp`.
    double CalculateAlchemyPrice(const WeaponData& wp) const { return wp.Gold; }
    // Whether (upgrade = grade, enhance) is at or past the last row's grade and enhancement.
    // Logs the comparison when it differs from the one logged last: every refresh of a
    // screen asks, and the log would fill with the same line.
    bool IsMaximumLevel(int enhance, int upgrade) const;

protected:
    WeaponData ReadRow(const DataTableRow& row) const override;

private:
    mutable std::string lastLogged_;
};

}  // namespace lanesmith
