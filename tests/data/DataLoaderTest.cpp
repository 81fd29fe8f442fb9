/*
 * Checks table loading twice over: with small tables written by each test, and with the tables the
 * game ships. The first group starts a DataLoader in a scene over a temporary assets folder and
 * looks at the error and at what Datas holds afterwards. The second loads the shipped tables once
 * for the whole suite and checks the numbering, ranges and growth their lookups depend on. Datas
 * and the assets folder are global state, so the fixtures reset or restore them around their
 * tests.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <utility>

#include "data/AchievementDataDictionary.h"
#include "data/DataLoader.h"
#include "data/DataTableError.h"
#include "data/Datas.h"
#include "data/MapDataDictionary.h"
#include "data/MonsterDataDictionary.h"
#include "data/WeaponDataDictionary.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/Resources.h"
#include "player/TrackingKeys.h"
#include "support/EngineHarness.h"

namespace lanesmith {
namespace {

namespace fs = std::filesystem;
using engine::Object;

// The smallest set that loads. The header may be a bare "h" as in the weapons below, since columns
// are taken by position and not by header name.
const char kMonsters[] = "Level,Hp,Gold\n1,10,1\n2,20,2\n";
const char kMaps[] = "Id,Name,MinLevel,MaxLevel,MapIcon,MapImage\n1,Meadow,1,2,i,b\n";
// The second row is grade 1, enhance 1 with a price of 50, the values the first test looks up.
const char kWeapons[] = "h\n1,W,1,0,10,0,100,w\n2,W,1,1,11,50,90,w\n";
// The numbers after the tracking key are the goals, so this row has two: 1 and 5.
const char kAchievements[] = "h\n1,T,D {0},0,kill_boss,1,5\n";

// The loader in a scene, over an assets folder of the test's own.
class DataLoaderTest : public ::testing::Test {
protected:
    DataLoaderTest() {
        // Tables left by an earlier test would answer Get before the ones loaded here.
        Datas::Reset();
        fs::create_directories(assets.path() / "Datas");
    }
    ~DataLoaderTest() override {
        Datas::Reset();
        // Points the global setting back to the shipped assets while the temporary folder still
        // exists; the members are destroyed after this body.
        engine::Resources::SetAssetsDir(LANESMITH_TEST_ASSETS);
    }

    void Write(const char* name, const std::string& text) {
        std::ofstream(assets.path() / "Datas" / name, std::ios::binary) << text;
    }
    void WriteAll() {
        Write("monsters.csv", kMonsters);
        Write("maps.csv", kMaps);
        Write("weapons.csv", kWeapons);
        Write("achievements.csv", kAchievements);
    }
    // Starts a DataLoader in the scene; returns the loading error, if any.
    std::string StartLoader() {
        // Has to precede the step below, in which the loader starts and reads its files.
        engine::Resources::SetAssetsDir(assets.path());
        Object::Create("DataLoader")->AddComponent<DataLoader>();
        try {
            // The loader does its work within this step, and a loading error travels out through
            // it to the catch.
            harness.Step();
        } catch (const DataTableError& e) {
            return e.what();
        }
        return {};
    }

    testing::EngineHarness harness;
    testing::TempDir assets;
};

TEST_F(DataLoaderTest, CreatesTheFourTablesInOrderWhenItStarts) {
    WriteAll();
    EXPECT_EQ(StartLoader(), "");
    const auto& dicts = Datas::Instance().Dicts();
    ASSERT_EQ(dicts.size(), 4u);
    // The order matters to the failure tests below: a table that fails leaves those after it
    // uncreated.
    EXPECT_NE(dynamic_cast<MonsterDataDictionary*>(dicts[0].get()), nullptr);
    EXPECT_NE(dynamic_cast<MapDataDictionary*>(dicts[1].get()), nullptr);
    EXPECT_NE(dynamic_cast<WeaponDataDictionary*>(dicts[2].get()), nullptr);
    EXPECT_NE(dynamic_cast<AchievementDataDictionary*>(dicts[3].get()), nullptr);
    EXPECT_EQ(Datas::Get<MonsterDataDictionary>()->Datas().size(), 2u);
    EXPECT_EQ(Datas::Get<WeaponDataDictionary>()->GetWeaponWithEnhanceGrade(1, 1).Gold, 50);
    // The trailing fields 1 and 5 of the row became two goals.
    EXPECT_EQ(Datas::Get<AchievementDataDictionary>()->Datas()[0].Goals.size(), 2u);
}

TEST_F(DataLoaderTest, AMalformedTableStopsTheLoadingThere) {
    Write("monsters.csv", kMonsters);
    Write("maps.csv", kMaps);
    Write("weapons.csv", "h\n1,W,1,0,10,0,100,w\n2,W,1,1,eleven,50,90,w\n3,W,1,2,12,60,80,w\n");
    Write("achievements.csv", kAchievements);
    EXPECT_EQ(StartLoader(), "Datas/weapons:3: column 4 (Damage): \"eleven\" is not a number");
    // The table keeps the row before the bad line; the achievements were never created.
    ASSERT_NE(Datas::Get<WeaponDataDictionary>(), nullptr);
    EXPECT_EQ(Datas::Get<WeaponDataDictionary>()->Datas().size(), 1u);
    EXPECT_NE(Datas::Get<MapDataDictionary>(), nullptr);
    EXPECT_EQ(Datas::Get<AchievementDataDictionary>(), nullptr);
    // Monsters, maps and the half-read weapons: a table is already in the list when its own
    // loading fails.
    EXPECT_EQ(Datas::Instance().Dicts().size(), 3u);
}

TEST_F(DataLoaderTest, AMissingTableStopsTheLoadingThere) {
    Write("monsters.csv", kMonsters);
    Write("weapons.csv", kWeapons);
    Write("achievements.csv", kAchievements);
    EXPECT_EQ(StartLoader(), "Datas/maps: text asset is missing");
    // The table object exists although its file does not, so a non-null Get alone does not prove
    // that rows were loaded.
    ASSERT_NE(Datas::Get<MapDataDictionary>(), nullptr);
    EXPECT_TRUE(Datas::Get<MapDataDictionary>()->Datas().empty());
    EXPECT_EQ(Datas::Get<WeaponDataDictionary>(), nullptr);
}

// A shipped table without rows would leave every lookup with nothing to fall back to (the
// first run would never start): it stops the loading like a malformed one.
TEST_F(DataLoaderTest, AShippedTableWithoutRowsStopsTheLoading) {
    // Three ways to have no rows: no text at all, a header alone, and blank lines after a header,
    // which do not count as rows.
    const std::pair<const char*, const char*> empties[] = {
        {"empty", ""}, {"header only", "Id,Name,MinLevel,MaxLevel\n"}, {"blank lines", "h\n\n\n"}};
    for (const auto& [name, text] : empties) {
        SCOPED_TRACE(name);
        // Without this, the weapons check below could find a table from the previous round.
        Datas::Reset();
        WriteAll();
        // Replaces only the maps written by WriteAll, so the monsters before them still load and
        // the error can come only from here.
        Write("maps.csv", text);
        EXPECT_EQ(StartLoader(), "Datas/maps: table has no rows");
        EXPECT_EQ(Datas::Get<WeaponDataDictionary>(), nullptr);
    }
    // Text given at run time (a download) may hold no rows; its caller decides.
    MapDataDictionary maps;
    EXPECT_NO_THROW(maps.InitWithContent("Id,Name\n"));
    EXPECT_TRUE(maps.Datas().empty());
}

TEST_F(DataLoaderTest, ASecondLoaderAddsTablesThatGetNeverReturns) {
    WriteAll();
    ASSERT_EQ(StartLoader(), "");
    const WeaponDataDictionary* first = Datas::Get<WeaponDataDictionary>();
    ASSERT_EQ(StartLoader(), "");
    // Loading does not replace: the second loader appends its own four to the four already there.
    EXPECT_EQ(Datas::Instance().Dicts().size(), 8u);
    // Compares addresses, not contents, because both weapon tables hold equal rows.
    EXPECT_EQ(Datas::Get<WeaponDataDictionary>(), first);
}

TEST(DatasTest, GetReturnsTheFirstTableOfAKindOrNone) {
    Datas::Reset();
    EXPECT_EQ(Datas::Get<WeaponDataDictionary>(), nullptr);
    Datas::Add(std::make_unique<BaseDataDictionary>());  // the base loads nothing
    // A plain base object is not a weapon table, so the lookup must pass over it, while asking for
    // the base type finds it.
    EXPECT_EQ(Datas::Get<WeaponDataDictionary>(), nullptr);
    EXPECT_NE(Datas::Get<BaseDataDictionary>(), nullptr);
    Datas::Reset();
    EXPECT_TRUE(Datas::Instance().Dicts().empty());
}

// The tables the game ships, loaded by the game's own loader.
class ShippedTablesTest : public ::testing::Test {
protected:
    // Loads once for all tests of the suite, which only read the tables. A loading error is stored
    // here and reported by SetUp, so that each test fails with the message. The log echo is
    // switched back on after the catch, so it returns on failure too.
    static void SetUpTestSuite() {
        engine::Log::SetEcho(false);
        Datas::Reset();
        engine::Resources::SetAssetsDir(LANESMITH_TEST_ASSETS);
        try {
            DataLoader::LoadTables();
        } catch (const DataTableError& e) {
            loadError = e.what();
        }
        engine::Log::SetEcho(true);
    }
    static void TearDownTestSuite() { Datas::Reset(); }
    // A failed ASSERT here skips the test body. The accessors below rely on that, as they
    // dereference the result of Get unchecked.
    void SetUp() override {
        ASSERT_EQ(loadError, "");
        ASSERT_EQ(Datas::Instance().Dicts().size(), 4u);
    }

    static inline std::string loadError;

    static const WeaponDataDictionary& Weapons() { return *Datas::Get<WeaponDataDictionary>(); }
    static const MonsterDataDictionary& Monsters() { return *Datas::Get<MonsterDataDictionary>(); }
    static const MapDataDictionary& Maps() { return *Datas::Get<MapDataDictionary>(); }
    static const AchievementDataDictionary& Achievements() {
        return *Datas::Get<AchievementDataDictionary>();
    }

    // An image id is the file name without folder or extension.
    static bool SpriteExists(const std::string& id) {
        return fs::exists(fs::path(LANESMITH_TEST_ASSETS) / "sprites" / (id + ".svg"));
    }
};

TEST_F(ShippedTablesTest, AllFourLoad) {
    EXPECT_FALSE(Weapons().Datas().empty());
    EXPECT_FALSE(Monsters().Datas().empty());
    EXPECT_FALSE(Maps().Datas().empty());
    EXPECT_FALSE(Achievements().Datas().empty());
}

// Each grade has 11 rows, enhance 0 to 10, and the position fixes all three numbers. Index 13 must
// be Id 14, grade 13 / 11 + 1 = 2 and enhance 13 % 11 = 2.
TEST_F(ShippedTablesTest, TheLadderHoldsEveryStepOnceInOrder) {
    const auto& rows = Weapons().Datas();
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front().Grade, 1);
    EXPECT_EQ(rows.front().Enhance, 0);
    const int grades = rows.back().Grade;
    EXPECT_EQ(rows.back().Enhance, 10);
    // Taking the grade count from the last row alone is enough, since the loop then checks every
    // row against its position.
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(grades * 11));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE("row " + std::to_string(i + 1));
        EXPECT_EQ(rows[i].Id, static_cast<int>(i) + 1);
        EXPECT_EQ(rows[i].Grade, static_cast<int>(i / 11) + 1);
        EXPECT_EQ(rows[i].Enhance, static_cast<int>(i % 11));
        EXPECT_FALSE(rows[i].Name.empty());
        // The first row is the starting weapon: it has no row before it to compare with, and no
        // upgrade leads to it.
        if (i == 0) continue;
        // Every step hits harder and every attempt has a chance and a price.
        EXPECT_GT(rows[i].Damage, rows[i - 1].Damage);
        EXPECT_GT(rows[i].Gold, 0);
        EXPECT_GT(rows[i].ChanceToAlchemy, 0);
        EXPECT_LE(rows[i].ChanceToAlchemy, 100);
    }
    // The ladder walks from the first row to the top through the game's own lookups.
    int enhance = 0, grade = 1, steps = 0;
    // The cap of 1000 ends the walk if a lookup keeps returning the same step; the count below
    // then exposes it.
    while (!Weapons().IsMaximumLevel(enhance, grade) && steps < 1000) {
        const WeaponData& next = Weapons().GetNextWeaponWithEnhanceGrade(enhance, grade);
        enhance = next.Enhance;
        grade = next.Grade;
        ++steps;
    }
    // Visiting n rows takes n - 1 steps, so 22 rows need 21. A skipped step would make the count
    // too small and a repeated one too large.
    EXPECT_EQ(steps + 1, static_cast<int>(rows.size()));
}

TEST_F(ShippedTablesTest, UpgradeChancesFallWithTheGrade) {
    // Above any valid percentage, so the first row compared passes even at 100.
    double previous = 101;
    for (const WeaponData& row : Weapons().Datas())
        if (row.Enhance == 0 && row.Grade > 1) {
            // Only rows that begin a new grade are compared, and the chance must fall strictly:
            // two grades with equal chances fail.
            EXPECT_LT(row.ChanceToAlchemy, previous) << "grade " << row.Grade;
            previous = row.ChanceToAlchemy;
        }
}

TEST_F(ShippedTablesTest, TiersRunFromOneWithoutGapsAndGrow) {
    const auto& rows = Monsters().Datas();
    ASSERT_GE(rows.size(), 50u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].Level, static_cast<int>(i) + 1);
        EXPECT_GT(rows[i].Hp, 0);
        EXPECT_GT(rows[i].Gold, 0);
        if (i > 0) {
            EXPECT_GT(rows[i].Hp, rows[i - 1].Hp) << "tier " << i + 1;
            // Gold may stay level between neighbouring tiers, while hit points must rise.
            EXPECT_GE(rows[i].Gold, rows[i - 1].Gold) << "tier " << i + 1;
        }
    }
}

TEST_F(ShippedTablesTest, MapRangesFollowEachOtherAndCoverEveryTier) {
    const auto& maps = Maps().Datas();
    ASSERT_GE(maps.size(), 5u);
    // The first tier not covered yet. After a map with tiers 1 to 3 the next must begin at 4, so
    // both a gap and an overlap fail.
    int expectedMin = 1;
    for (std::size_t i = 0; i < maps.size(); ++i) {
        EXPECT_EQ(maps[i].Id, static_cast<int>(i) + 1);
        EXPECT_EQ(maps[i].MinLevel, expectedMin) << maps[i].Name;
        EXPECT_GE(maps[i].MaxLevel, maps[i].MinLevel) << maps[i].Name;
        expectedMin = maps[i].MaxLevel + 1;
    }
    // Together with the chain above, this makes the maps end exactly at the last monster tier.
    EXPECT_EQ(maps.back().MaxLevel, Monsters().Datas().back().Level);
    for (const MonsterData& tier : Monsters().Datas()) {
        // The lookup takes a monster level, not a tier, and a tier spans ten levels: tier 3 begins
        // at 10 * 2 + 1 = 21.
        const int firstLevel = 10 * (tier.Level - 1) + 1;
        const MapData& map = Maps().GetMapWithMonsterLevel(firstLevel);
        EXPECT_TRUE(map.MinLevel <= tier.Level && tier.Level <= map.MaxLevel)
            << "tier " << tier.Level;
    }
}

TEST_F(ShippedTablesTest, AchievementsReadTrackingKeysWithRisingGoals) {
    std::set<int> ids;
    for (const AchievementData& a : Achievements().Datas()) {
        SCOPED_TRACE(a.Title);
        // insert reports false for an Id already seen, so duplicates fail here.
        EXPECT_TRUE(ids.insert(a.Id).second);
        // The key must be one from the known list.
        EXPECT_NE(std::find(TrackingKeys::All.begin(), TrackingKeys::All.end(), a.TrackKey),
                  TrackingKeys::All.end());
        EXPECT_NE(a.DescriptionFormat.find("{0}"), std::string::npos);
        ASSERT_FALSE(a.Goals.empty());
        EXPECT_LE(a.Goals.size(), 10u);
        // Searches for the first neighbouring pair that does not rise, so goals 1, 5, 5 are caught
        // at the second 5. Reaching the end means there is none.
        EXPECT_EQ(std::adjacent_find(a.Goals.begin(), a.Goals.end(),
                                     [](double x, double y) { return y <= x; }),
                  a.Goals.end())
            << "goals must rise strictly";
    }
}

TEST_F(ShippedTablesTest, EveryImageIdHasASprite) {
    // A set, so an image shared by several rows is checked and reported once.
    std::set<std::string> ids;
    for (const WeaponData& w : Weapons().Datas()) ids.insert(w.ImageName);
    for (const MapData& m : Maps().Datas()) {
        ids.insert(m.MapIcon);
        ids.insert(m.MapImage);
    }
    for (const std::string& id : ids)
        EXPECT_TRUE(SpriteExists(id)) << "assets/sprites/" << id << ".svg";
}

}  // namespace
}  // namespace lanesmith
