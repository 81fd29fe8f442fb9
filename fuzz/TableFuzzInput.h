#pragma once
// Feeds one text to every balance table and, when it parses, to the lookups and number
// formats that read the rows. Shared by the fuzz target and the corpus replay test: the
// only exception allowed out of a table is DataTableError.
#include <algorithm>
#include <climits>
#include <string_view>

#include "data/AchievementDataDictionary.h"
#include "data/BigNumbConversion.h"
#include "data/DataTableError.h"
#include "data/InvariantNumber.h"
#include "data/MapDataDictionary.h"
#include "data/MonsterDataDictionary.h"
#include "data/RomanConvert.h"
#include "data/WeaponDataDictionary.h"

namespace lanesmith::fuzz {

// The first monster level of `tier` plus `offset`, kept inside int.
inline int LevelOfTier(int tier, int offset) {
    const long long level = 10LL * (static_cast<long long>(tier) - 1) + 1 + offset;
    return static_cast<int>(std::clamp<long long>(level, INT_MIN, INT_MAX));
}

template <class Table, class Exercise>
void FeedTable(std::string_view text, Exercise exercise) {
    Table table;
    try {
        table.InitWithContent(text);
    } catch (const DataTableError&) {
        // The rows before the bad line stay and must still answer.
    }
    if (!table.Datas().empty()) exercise(table);
}

inline void FeedAllTables(std::string_view text) {
    FeedTable<WeaponDataDictionary>(text, [](const WeaponDataDictionary& t) {
        for (const WeaponData& w : t.Datas()) {
            t.GetNextWeaponWithEnhanceGrade(w.Enhance, w.Grade);
            t.IsMaximumLevel(w.Enhance, w.Grade);
            BigNumbConversion::ConvertToString(w.Damage);
            BigNumbConversion::ConvertToString(t.CalculateAlchemyPrice(w));
            (void)w.WeaponName();
        }
    });
    FeedTable<MonsterDataDictionary>(text, [](const MonsterDataDictionary& t) {
        for (const MonsterData& m : t.Datas()) {
            t.GetBestMonsterWithLevel(LevelOfTier(m.Level, 9));
            BigNumbConversion::ConvertToString(m.Hp * 8);
        }
    });
    FeedTable<MapDataDictionary>(text, [](const MapDataDictionary& t) {
        for (const MapData& m : t.Datas()) {
            t.GetMapWithMonsterLevel(LevelOfTier(m.MinLevel, 0));
            t.GetMapWithMonsterLevel(LevelOfTier(m.MaxLevel, 9));
            t.GetNextMapData(m.Id);
        }
    });
    FeedTable<AchievementDataDictionary>(text, [](const AchievementDataDictionary& t) {
        for (const AchievementData& a : t.Datas())
            for (double goal : a.Goals) {
                const AchievementProgress p = a.GetProgress(goal);
                (void)a.FormatTarget(p.nextLevel);
                (void)RomanConvert::Convert(p.nextLevel);
                (void)InvariantNumber::FormatGeneral(goal);
            }
    });
}

}  // namespace lanesmith::fuzz
