/*
 * Checks how the weapon, monster, map and achievement tables answer lookups, using short CSV texts
 * loaded through InitWithContent before the first query. The lookups by level, grade or map id do
 * not fail on a miss: they settle on the first or last row, and the cases pin down which. Only a
 * table with no rows makes them throw DataTableError. The achievement tests mostly build a row in
 * memory and ask it for progress and text, and the last one reads rows from a file's text. Tests
 * that would print to the log switch its echo off and must switch it on again, since that setting
 * outlives them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/AchievementDataDictionary.h"
#include "data/DataTableError.h"
#include "data/MapDataDictionary.h"
#include "data/MonsterDataDictionary.h"
#include "data/WeaponDataDictionary.h"
#include "platform/engine/Log.h"

namespace lanesmith {
namespace {

// Grades 1 and 2, each +0 to +10; ids 1 to 22 in ladder order.
std::string TwoGradeLadder() {
    // Id, damage and gold all follow from the position, so an expected value can be worked out: id
    // = (grade - 1) * 11 + enhance + 1. Grade 2 +9 is 11 + 9 + 1 = 21, with damage 210 and gold
    // 2100.
    std::string text = "Id,Name,Grade,Enhance,Damage,Gold,ChanceToAlchemy,ImageName\n";
    int id = 1;
    for (int grade = 1; grade <= 2; ++grade)
        for (int enhance = 0; enhance <= 10; ++enhance, ++id)
            text += std::to_string(id) + ",W" + std::to_string(grade) + "," +
                    std::to_string(grade) + "," + std::to_string(enhance) + "," +
                    std::to_string(id * 10) + "," + std::to_string(id * 100) + ",50,w\n";
    return text;
}

// Gives each test a freshly loaded 22-row ladder, so nothing a table remembers between calls
// carries over from one test to the next.
class WeaponLookupTest : public ::testing::Test {
protected:
    WeaponLookupTest() {
        engine::Log::SetEcho(false);
        weapons.InitWithContent(TwoGradeLadder());
    }
    // The echo is set through a static call, so it would stay off for later tests if it were not
    // restored here.
    ~WeaponLookupTest() override { engine::Log::SetEcho(true); }
    WeaponDataDictionary weapons;
};

struct StepCase {
    int enhance, grade;
    int currentId, nextId;
};

// The next step is one more enhancement, or +0 of the following grade when the current one is +10.
// A pair that is not in the table yields the last row, id 22.
TEST_F(WeaponLookupTest, FindsTheCurrentAndTheNextStep) {
    const StepCase cases[] = {
        {0, 1, 1, 2},   {4, 1, 5, 6},    {10, 1, 11, 12},  // +10 leads to the next grade
        {0, 2, 12, 13}, {9, 2, 21, 22},  {10, 2, 22, 22},  // the top is its own next
        {3, 7, 22, 22},                                    // no grade 7: the last row
        {-1, 1, 22, 1}, {11, 1, 22, 22},                   // -1 + 1 is (1, +0)
        // A step past the largest int is past the table, without overflowing.
        {2147483647, 2, 22, 22}, {10, 2147483647, 22, 22},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE("grade " + std::to_string(c.grade) + " +" + std::to_string(c.enhance));
        EXPECT_EQ(weapons.GetWeaponWithEnhanceGrade(c.enhance, c.grade).Id, c.currentId);
        EXPECT_EQ(weapons.GetNextWeaponWithEnhanceGrade(c.enhance, c.grade).Id, c.nextId);
    }
}

// The price comes from the row being forged, not the one held: after grade 1 +10 comes id 12,
// whose gold is 12 * 100 = 1200.
TEST_F(WeaponLookupTest, ThePriceIsTheTargetsGold) {
    const WeaponData& next = weapons.GetNextWeaponWithEnhanceGrade(10, 1);
    EXPECT_EQ(weapons.CalculateAlchemyPrice(next), 1200);
}

// Both numbers must reach those of the last row, and going beyond them still counts. Grade 3 +0 is
// therefore not the maximum, while grade 3 +10 is.
TEST_F(WeaponLookupTest, TheMaximumIsTheLastRowsGradeAndEnhancement) {
    struct Case {
        int enhance, grade;
        bool maximum;
    } const cases[] = {{10, 2, true}, {9, 2, false}, {10, 1, false}, {0, 3, false},
                       {10, 3, true}, {11, 2, true}, {0, 1, false}};
    for (const Case& c : cases)
        EXPECT_EQ(weapons.IsMaximumLevel(c.enhance, c.grade), c.maximum)
            << "grade " << c.grade << " +" << c.enhance;
}

// Once per change: screens ask on every refresh.
TEST_F(WeaponLookupTest, TheMaximumCheckLogsItsComparisonOncePerChange) {
    std::vector<std::string> lines;
    // The callback holds a reference to lines, so it has to be unsubscribed before lines goes out
    // of scope.
    const int id =
        engine::Log::Subscribe([&](const engine::LogMessage& m) { lines.push_back(m.text); });
    for (int refresh = 0; refresh < 3; ++refresh) weapons.IsMaximumLevel(9, 2);
    weapons.IsMaximumLevel(10, 2);
    weapons.IsMaximumLevel(10, 2);
    // This comparison was logged before, yet it is logged again: only a repeat of the latest one
    // is suppressed.
    weapons.IsMaximumLevel(9, 2);
    engine::Log::Unsubscribe(id);
    // Each pair is the value asked about, then the last row's value.
    EXPECT_EQ(lines, (std::vector<std::string>{"upgrade 2 - 2 | enhance 9 - 10",
                                                "upgrade 2 - 2 | enhance 10 - 10",
                                                "upgrade 2 - 2 | enhance 9 - 10"}));
}

// Both rows are grade 1 +0, and the earlier one wins.
TEST_F(WeaponLookupTest, ThePairsAreFoundInFileOrder) {
    WeaponDataDictionary twice;
    twice.InitWithContent("h\n1,First,1,0,10,0,100,a\n2,Second,1,0,20,0,100,b\n");
    EXPECT_EQ(twice.GetWeaponWithEnhanceGrade(0, 1).Name, "First");
}

// Falling back to the first or last row is impossible without rows. The weapon table has a header
// only, while the monster and map tables were never loaded; both count as empty.
TEST(EmptyTableTest, LookupsThatNeedARowRaiseInsteadOfReadingPastTheEnd) {
    engine::Log::SetEcho(false);
    WeaponDataDictionary weapons;
    MonsterDataDictionary monsters;
    MapDataDictionary maps;
    weapons.InitWithContent("header only");
    EXPECT_THROW(weapons.GetWeaponWithEnhanceGrade(0, 1), DataTableError);
    EXPECT_THROW(weapons.IsMaximumLevel(0, 1), DataTableError);
    EXPECT_THROW(monsters.GetBestMonsterWithLevel(1), DataTableError);
    EXPECT_THROW(monsters.GetBestMonsterWithLevel(0), DataTableError);
    EXPECT_THROW(maps.GetMapWithMonsterLevel(1), DataTableError);
    EXPECT_THROW(maps.GetNextMapData(1), DataTableError);
    try {
        maps.GetNextMapData(0);
    } catch (const DataTableError& e) {
        EXPECT_STREQ(e.what(), "Datas/maps: table has no rows");
    }
    // Get by id reports a missing row as a null pointer instead of throwing.
    EXPECT_EQ(weapons.Get(1), nullptr);
    engine::Log::SetEcho(true);
}

// The tier is (level - 1) / 10 + 1, so level 10 gives 1 and level 11 gives 2. Levels below 1 take
// the first row, which also covers the smallest int, where level - 1 would overflow.
TEST(MonsterLookupTest, ATierServesTenMonsterLevels) {
    MonsterDataDictionary monsters;
    monsters.InitWithContent("Level,Hp,Gold\n1,10,1\n2,20,2\n3,30,3\n4,40,4\n5,50,5\n");
    const struct {
        int level;
        int tier;
    } cases[] = {{1, 1},         {10, 1}, {11, 2},
                 {20, 2},        {21, 3}, {50, 5},
                 {57, 5},  // tier 6 is past the table: the last row
                 {0, 1},         {-5, 1}, {-2147483647 - 1, 1},
                 {2147483647, 5}};
    for (const auto& c : cases)
        EXPECT_EQ(monsters.GetBestMonsterWithLevel(c.level).Level, c.tier) << "level " << c.level;
}

// The rows are out of order on purpose. Level 5 is tier 1, found in the second row, and level 25
// is tier 3, found in the first.
TEST(MonsterLookupTest, RowsAreMatchedByTheirTierNotTheirPosition) {
    MonsterDataDictionary monsters;
    monsters.InitWithContent("h\n3,30,3\n1,10,1\n2,20,2\n");
    EXPECT_EQ(monsters.GetBestMonsterWithLevel(5).Hp, 10);
    EXPECT_EQ(monsters.GetBestMonsterWithLevel(25).Hp, 30);
    EXPECT_EQ(monsters.GetBestMonsterWithLevel(0).Hp, 30);   // the first row, whatever its tier
    EXPECT_EQ(monsters.GetBestMonsterWithLevel(99).Hp, 20);  // the last row
}

// The two numbers after the name are the first and last tier, both inclusive: Meadow serves levels
// 1 to 20 and Forest 21 to 40. Unlike the monster lookup, low levels get no special first row.
// Level -15 gives -16 / 10 + 1 = 0, which no range holds, so the last map is returned.
TEST(MapLookupTest, MapsCoverRangesOfTiers) {
    MapDataDictionary maps;
    maps.InitWithContent("h\n1,Meadow,1,2,i1,b1\n2,Forest,3,4,i2,b2\n");
    const struct {
        int monsterLevel;
        int mapId;
    } cases[] = {{1, 1},   {20, 1},
                 {21, 2},  {25, 2},
                 {40, 2},  {45, 2},  // tier 5: past every range, the last row
                 {0, 1},             // tier 1 by truncating division
                 {-15, 2}, {-2147483647 - 1, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(maps.GetMapWithMonsterLevel(c.monsterLevel).Id, c.mapId)
            << "monster level " << c.monsterLevel;
}

// Ids past the end, such as 9, stay on the last map, and zero or negative ids lead to the first.
TEST(MapLookupTest, TheNextMapIsTheRowAfterAndTheLastIsItsOwnNext) {
    MapDataDictionary maps;
    maps.InitWithContent("h\n1,Meadow,1,2,i1,b1\n2,Forest,3,4,i2,b2\n3,Desert,5,6,i3,b3\n");
    const struct {
        int mapId;
        int nextId;
    } cases[] = {{1, 2}, {2, 3}, {3, 3}, {9, 3}, {0, 1}, {-4, 1}};
    for (const auto& c : cases) EXPECT_EQ(maps.GetNextMapData(c.mapId).Id, c.nextId) << c.mapId;
}

AchievementData Achievement(std::vector<double> goals, bool big = false) {
    AchievementData a;
    a.DescriptionFormat = "Defeat {0} monsters";
    a.IsBigValue = big;
    a.Goals = std::move(goals);
    return a;
}

// A goal equal to the counter is already reached, so 10 moves on to 50. Once all are reached the
// last goal stays: 250 still reports index 2 and 100.
TEST(AchievementTest, WorksOnTheFirstGoalAboveTheCounter) {
    const AchievementData a = Achievement({10, 50, 100});
    const struct {
        double current;
        int nextLevel;
        double maximum;
    } cases[] = {{0, 0, 10},     {9.99, 0, 10}, {10, 1, 50},   {49, 1, 50},
                 {99.5, 2, 100}, {100, 2, 100}, {250, 2, 100}, {-3, 0, 10}};
    for (const auto& c : cases) {
        const AchievementProgress p = a.GetProgress(c.current);
        EXPECT_EQ(p.nextLevel, c.nextLevel) << "current " << c.current;
        EXPECT_EQ(p.maximum, c.maximum) << "current " << c.current;
    }
}

// With no goals the index and the maximum are both 0, and the text is still formatted with 0 in
// place of a goal.
TEST(AchievementTest, ARowWithoutGoalsHasNothingToWorkOn) {
    const AchievementData a = Achievement({});
    EXPECT_EQ(a.GetProgress(5).nextLevel, 0);
    EXPECT_EQ(a.GetProgress(5).maximum, 0);
    EXPECT_EQ(a.FormatTarget(0), "Defeat 0 monsters");
}

// The big-value flag picks the shortened form with three decimals and a suffix; without it the
// number is written plainly, with an exponent for 1e15.
TEST(AchievementTest, FormatsTheGoalInTheDescription) {
    EXPECT_EQ(Achievement({1500000}, true).FormatTarget(0), "Defeat 1.500M monsters");
    EXPECT_EQ(Achievement({1500000}, false).FormatTarget(0), "Defeat 1500000 monsters");
    EXPECT_EQ(Achievement({10, 2.5}, false).FormatTarget(1), "Defeat 2.5 monsters");
    EXPECT_EQ(Achievement({1e15}, false).FormatTarget(0), "Defeat 1E+15 monsters");
    // Out-of-range indices take the nearest goal.
    EXPECT_EQ(Achievement({10, 50}).FormatTarget(7), "Defeat 50 monsters");
    EXPECT_EQ(Achievement({10, 50}).FormatTarget(-1), "Defeat 10 monsters");

    // Every {0} is replaced, while other placeholders are left as they stand.
    AchievementData twice = Achievement({5});
    twice.DescriptionFormat = "{0} of {0}, {1}";
    EXPECT_EQ(twice.FormatTarget(0), "5 of 5, {1}");
}

// The header names Goals once, but a row may carry as many goal columns as it likes. Spaces around
// text fields are trimmed, and the \r\n line ends do not disturb the last goal.
TEST(AchievementTest, TheTableReadsEveryGoalColumnToTheEndOfTheLine) {
    AchievementDataDictionary table;
    table.InitWithContent(
        "Id,Title,DescriptionFormat,IsBigValue,TrackKey,Goals\r\n"
        "1, Boss Slayer ,Defeat {0} bosses,0, kill_boss ,1,5,20\r\n"
        "2,Rich,Earn {0} gold,1,earn_gold,10,,50\r\n"
        "3,Other,{0},2,kill_chest,7\r\n");
    // The rows are indexed below, so a wrong count has to stop the test here.
    ASSERT_EQ(table.Datas().size(), 3u);
    const AchievementData& boss = table.Datas()[0];
    EXPECT_EQ(boss.Title, "Boss Slayer");
    EXPECT_EQ(boss.TrackKey, "kill_boss");
    EXPECT_FALSE(boss.IsBigValue);
    EXPECT_EQ(boss.Goals, (std::vector<double>{1, 5, 20}));
    EXPECT_TRUE(table.Datas()[1].IsBigValue);
    EXPECT_EQ(table.Datas()[1].Goals, (std::vector<double>{10, 50}));  // the empty one skipped
    EXPECT_FALSE(table.Datas()[2].IsBigValue);                         // true exactly when 1
}

}  // namespace
}  // namespace lanesmith
