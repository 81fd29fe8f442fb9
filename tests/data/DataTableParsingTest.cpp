/*
 * Loads small tables from literal text and checks what comes out: the rows, or the DataTableError
 * that stops the load. Each test builds its own table object and passes the whole text to
 * InitWithContent, so no row data is shared between tests. The process-wide state is the engine
 * log's echo switch, which the fixtures turn off and on again, and the locale, which one test
 * changes and restores. Failure cases go through Load, which catches the error and still reports
 * how many rows the table held at that point.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <locale>
#include <string>
#include <vector>

#include "data/AchievementDataDictionary.h"
#include "data/BigNumbConversion.h"
#include "data/DataTableError.h"
#include "data/InvariantNumber.h"
#include "data/MapDataDictionary.h"
#include "data/MonsterDataDictionary.h"
#include "data/WeaponDataDictionary.h"
#include "platform/engine/Log.h"

namespace lanesmith {
namespace {

// Keeps the table's own row order, so comparing the result with a list checks the order of the
// rows as well as which ones were read.
std::vector<int> Ids(const MonsterDataDictionary& table) {
    std::vector<int> ids;
    for (const MonsterData& row : table.Datas()) ids.push_back(row.Id);
    return ids;
}

// Silences the log echo for the length of one test. The switch is static, so the destructor has to
// turn it back on, or later tests in the same process would run without echo. It sets true
// outright and does not restore an earlier value.
class QuietLog : public ::testing::Test {
protected:
    QuietLog() { engine::Log::SetEcho(false); }
    ~QuietLog() override { engine::Log::SetEcho(true); }
};

using DataTableParsingTest = QuietLog;

// One text and the row ids expected from it, in file order. The name becomes the suffix of the
// generated test name, so it must be unique and made of letters, digits or underscores.
struct LayoutCase {
    const char* name;
    const char* text;
    std::vector<int> ids;
};

class TextLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(TextLayoutTest, ReadsTheRowsOfTheText) {
    MonsterDataDictionary table;
    table.InitWithContent(GetParam().text);
    EXPECT_EQ(Ids(table), GetParam().ids);
}

// Line feeds separate lines, and a last line counts with or without one. In EmptyLinesSkipped the
// blank lines produce no row and no error, so ids 1 and 2 remain. In PaddedNumbers the spaces and
// tabs around each number are dropped before it is read.
INSTANTIATE_TEST_SUITE_P(
    Layouts, TextLayoutTest,
    ::testing::Values(LayoutCase{"Empty", "", {}},
                      LayoutCase{"HeaderWithoutLineFeed", "Level,Hp,Gold", {}},
                      LayoutCase{"HeaderOnly", "Level,Hp,Gold\n", {}},
                      // The first line is a header whatever it holds, even numbers.
                      LayoutCase{"NumericHeader", "9,9,9\n1,10,1", {1}},
                      LayoutCase{"LastLineWithoutLineFeed", "h\n1,10,1\n2,20,2", {1, 2}},
                      LayoutCase{"TrailingLineFeed", "h\n1,10,1\n2,20,2\n", {1, 2}},
                      LayoutCase{"EmptyLinesSkipped", "h\n\n1,10,1\n\n\n2,20,2\n\n", {1, 2}},
                      LayoutCase{"CarriageReturnLineEnds", "h\r\n1,10,1\r\n2,20,2\r\n", {1, 2}},
                      LayoutCase{"PaddedNumbers", "h\n 1 , 10 ,\t1\t\n", {1}},
                      LayoutCase{"ExtraColumnsIgnored", "h\n1,10,1,extra,,\n", {1}}),
    [](const auto& info) { return std::string(info.param.name); });

// The first column fills both Id and Level, so 3 appears twice. Hp reads 1.5E+3 as 1500, and Gold
// reads 0.25 although the carriage return is still attached to that last column.
TEST_F(DataTableParsingTest, ReadsNumbersWithThePointAndTheExponentForm) {
    MonsterDataDictionary table;
    table.InitWithContent("Level,Hp,Gold\n3,1.5E+3,0.25\r\n");
    // A fatal check, because the lines below index row 0 and must not run on an empty table.
    ASSERT_EQ(table.Datas().size(), 1u);
    EXPECT_EQ(table.Datas()[0].Id, 3);
    EXPECT_EQ(table.Datas()[0].Level, 3);
    EXPECT_EQ(table.Datas()[0].Hp, 1500);
    EXPECT_EQ(table.Datas()[0].Gold, 0.25);
}

// Counted from 0, the columns are the id, the padded name, 1, 2, an empty icon and the image. If
// empty columns were dropped, map_bg_02 would move into column 4 and be read as the icon.
TEST_F(DataTableParsingTest, TrimsTextColumnsAndKeepsEmptyOnes) {
    MapDataDictionary table;
    table.InitWithContent("h\n1,  Old Forest \t,1,2,,map_bg_02\r\n");
    ASSERT_EQ(table.Datas().size(), 1u);
    const MapData& map = table.Datas()[0];
    EXPECT_EQ(map.Name, "Old Forest");
    EXPECT_EQ(map.MapIcon, "");  // the empty column still counts: the image is column 5
    EXPECT_EQ(map.MapImage, "map_bg_02");
}

// Neighbouring columns hold different values, so two fields read in swapped order would show up
// here. WeaponName is not a column: it joins the trimmed name and the enhancement, giving "Iron
// Sword +3".
TEST_F(DataTableParsingTest, ReadsTheLadderColumnsInOrder) {
    WeaponDataDictionary table;
    table.InitWithContent("h\n7, Iron Sword ,2,3,41.5,1200,35.5,weapon_02\r\n");
    ASSERT_EQ(table.Datas().size(), 1u);
    const WeaponData& w = table.Datas()[0];
    EXPECT_EQ(w.Id, 7);
    EXPECT_EQ(w.Name, "Iron Sword");
    EXPECT_EQ(w.Grade, 2);
    EXPECT_EQ(w.Enhance, 3);
    EXPECT_EQ(w.Damage, 41.5);
    EXPECT_EQ(w.Gold, 1200);
    // Exact comparison works because 35.5 has an exact binary form, in float as well as in double.
    EXPECT_EQ(w.ChanceToAlchemy, 35.5f);
    EXPECT_EQ(w.ImageName, "weapon_02");
    EXPECT_EQ(w.WeaponName(), "Iron Sword +3");
}

// The second load shares no id with the first, so a load that appended rows would give 1, 2, 5
// here and not 5 alone.
TEST_F(DataTableParsingTest, ReloadingReplacesEveryRow) {
    MonsterDataDictionary table;
    table.InitWithContent("h\n1,10,1\n2,20,2\n");
    table.InitWithContent("h\n5,50,5\n");
    EXPECT_EQ(Ids(table), std::vector<int>{5});
}

// Id 2 occurs twice, with Hp 20 and then 30. The lookup returns the earlier row, and an absent id
// gives a null pointer, not an error.
TEST_F(DataTableParsingTest, GetFindsTheFirstRowWithTheIdOrNone) {
    MonsterDataDictionary table;
    table.InitWithContent("h\n1,10,1\n2,20,2\n2,30,3\n");
    ASSERT_NE(table.Get(2), nullptr);
    EXPECT_EQ(table.Get(2)->Hp, 20);
    EXPECT_EQ(table.Get(3), nullptr);
}

// A line of "\r" alone is not empty: it is a row whose first column fails to read.
TEST_F(DataTableParsingTest, ALineOfOnlyACarriageReturnIsARow) {
    MonsterDataDictionary table;
    try {
        table.InitWithContent("h\r\n1,10,1\r\n\r\n2,20,2\r\n");
        // Ends the test when nothing was thrown; otherwise the checks in the handler would be
        // skipped without notice.
        FAIL() << "no error";
    } catch (const DataTableError& e) {
        EXPECT_EQ(e.line(), 3);
        EXPECT_EQ(e.column(), 0);
        EXPECT_STREQ(e.what(),
                     "Datas/monsters:3: column 0 (Level): \"\\r\" is not a 32-bit integer");
    }
    EXPECT_EQ(Ids(table), std::vector<int>{1});
}

// A text with one bad line and the full report expected for it. The line number counts from 1 with
// the header included, and the column counts from 0.
struct MalformedCase {
    const char* name;
    int table;  // 0 weapons, 1 monsters, 2 maps, 3 achievements
    const char* text;
    int line;
    int column;
    const char* message;
    // Rows stored before the bad line, which are still in the table after the error.
    std::size_t rowsKept;
};

// Repeats the echo handling of QuietLog on a base class that carries the test parameter.
class MalformedTableTest : public ::testing::TestWithParam<MalformedCase> {
protected:
    MalformedTableTest() { engine::Log::SetEcho(false); }
    ~MalformedTableTest() override { engine::Log::SetEcho(true); }
};

// Loads the text into a fresh table and returns its row count. The caller's error is overwritten
// only when the load throws, so a placeholder passed in survives a successful load.
template <class Table>
std::size_t Load(const char* text, DataTableError* error) {
    // Declared outside the try block so that the rows read before an error can still be counted
    // after the catch.
    Table table;
    try {
        table.InitWithContent(text);
    } catch (const DataTableError& e) {
        *error = e;
    }
    return table.Datas().size();
}

TEST_P(MalformedTableTest, NamesTableLineAndColumnAndKeepsEarlierRows) {
    const MalformedCase& c = GetParam();
    // A placeholder that matches none of the expected messages, so a case that fails to throw is
    // reported by the comparison below.
    DataTableError error("", "none");
    std::size_t kept = 0;
    // The table type is a template argument, fixed at compile time, so the number in the case has
    // to be mapped to a type by hand.
    switch (c.table) {
        case 0:
            kept = Load<WeaponDataDictionary>(c.text, &error);
            break;
        case 1:
            kept = Load<MonsterDataDictionary>(c.text, &error);
            break;
        case 2:
            kept = Load<MapDataDictionary>(c.text, &error);
            break;
        default:
            kept = Load<AchievementDataDictionary>(c.text, &error);
            break;
    }
    EXPECT_STREQ(error.what(), c.message);
    EXPECT_EQ(error.line(), c.line);
    EXPECT_EQ(error.column(), c.column);
    EXPECT_EQ(kept, c.rowsKept);
}

INSTANTIATE_TEST_SUITE_P(
    Errors, MalformedTableTest,
    ::testing::Values(
        MalformedCase{"TooFewColumns", 0,
                      "h\n1,A,1,0,10,0,100,weapon_01\n2,A,1,1\n3,A,1,2,12,5,90,weapon_01\n", 3, 4,
                      "Datas/weapons:3: column 4 (Damage): missing; the line has 4 columns", 1},
        MalformedCase{"NumberWithLetters", 0, "h\n1,A,1,0,10,12x,100,w\n", 2, 5,
                      "Datas/weapons:2: column 5 (Gold): \"12x\" is not a number", 0},
        MalformedCase{"SemicolonSeparated", 1, "h\n1;10;1\n", 2, 0,
                      "Datas/monsters:2: column 0 (Level): \"1;10;1\" is not a 32-bit integer", 0},
        MalformedCase{"EmptyNumber", 1, "h\n1,10,1\n2,20,2\n3,,3\n", 4, 1,
                      "Datas/monsters:4: column 1 (Hp): \"\" is not a number", 2},
        MalformedCase{"IntegerOutOfRange", 2, "h\n1,M,1,99999999999,i,b\n", 2, 3,
                      "Datas/maps:2: column 3 (MaxLevel): \"99999999999\" is not a 32-bit integer",
                      0},
        MalformedCase{"FractionalInteger", 1, "h\n1.5,10,1\n", 2, 0,
                      "Datas/monsters:2: column 0 (Level): \"1.5\" is not a 32-bit integer", 0},
        MalformedCase{"MissingTextColumn", 2, "h\n1,M,1,2,icon\n", 2, 5,
                      "Datas/maps:2: column 5 (MapImage): missing; the line has 5 columns", 0},
        MalformedCase{"OneColumnLine", 1, "h\n1,10,1\ngarbage\n", 3, 0,
                      "Datas/monsters:3: column 0 (Level): \"garbage\" is not a 32-bit integer", 1},
        MalformedCase{"NoGoalColumn", 3, "h\n1,T,D {0},0,kill_boss\n", 2, 5,
                      "Datas/achievements:2: column 5 (Goals): missing; the line has 5 columns", 0},
        MalformedCase{"OnlyEmptyGoals", 3, "h\n1,T,D {0},0,kill_boss,,\n", 2, 5,
                      "Datas/achievements:2: column 5 (Goals): no goal value; at least one is "
                      "needed",
                      0},
        MalformedCase{"PaddedEmptyGoal", 3, "h\n1,T,D,0,k,1,2\n2,T,D,0,k,10, ,50\n", 3, 6,
                      "Datas/achievements:3: column 6 (Goals): \" \" is not a number", 1},
        MalformedCase{"TrailingCommaBeforeCarriageReturn", 3, "h\r\n1,T,D,0,k,10,50,\r\n", 2, 7,
                      "Datas/achievements:2: column 7 (Goals): \"\\r\" is not a number", 0},
        MalformedCase{"NotANumberWord", 0, "h\n1,A,1,0,nan,0,100,w\n", 2, 4,
                      "Datas/weapons:2: column 4 (Damage): \"nan\" is not a number", 0},
        MalformedCase{"ControlCharactersEscaped", 1, "h\n1,\x01\t\"\\,1\n", 2, 1,
                      "Datas/monsters:2: column 1 (Hp): \"\\x01\\t\\\"\\\\\" is not a number", 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Of the 100 offending characters the message quotes the first 40 and then three dots, so a broken
// file cannot flood the log with one long column.
TEST_F(DataTableParsingTest, LongOffendingTextIsCutInTheMessage) {
    DataTableError error("", "none");
    const std::string line = "h\n1," + std::string(100, 'x') + ",1\n";
    Load<MonsterDataDictionary>(line.c_str(), &error);
    EXPECT_STREQ(error.what(), ("Datas/monsters:2: column 1 (Hp): \"" + std::string(40, 'x') +
                                "...\" is not a number")
                                   .c_str());
}

TEST_F(DataTableParsingTest, TheErrorReachesTheEngineLog) {
    std::vector<engine::LogMessage> seen;
    // The callback holds a reference to the local vector, so it must be unsubscribed before that
    // vector goes out of scope.
    const int id = engine::Log::Subscribe([&](const engine::LogMessage& m) { seen.push_back(m); });
    DataTableError error("", "none");
    Load<MonsterDataDictionary>("h\n1,x,1\n", &error);
    // Done before the fatal check below, which could leave the test early with the subscription
    // still in place.
    engine::Log::Unsubscribe(id);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].kind, engine::LogKind::Error);
    EXPECT_EQ(seen[0].text, error.what());
}

// Numbers in the tables use "." whatever the process locale says. A comma-decimal facet
// for the C++ global locale, and a comma-decimal C locale where the system has one.
struct CommaDecimal : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // The character with value 3 asks for groups of three digits. A stream using this facet would
    // write 1234.75 as 1.234,75.
    std::string do_grouping() const override { return "\3"; }
};

TEST_F(DataTableParsingTest, NumbersIgnoreTheLocale) {
    // The new locale owns the facet and deletes it, so there is no matching delete here.
    const std::locale previous =
        std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    // Copied into a string because later setlocale calls may overwrite the buffer this pointer
    // refers to.
    const std::string previousC = std::setlocale(LC_NUMERIC, nullptr);
    bool commaCLocale = false;
    // Locale names differ between systems. A name that is not installed returns null and leaves
    // the current locale as it was, so the loop can try the next one.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8"})
        if (std::setlocale(LC_NUMERIC, name)) {
            commaCLocale = true;
            break;
        }

    // Parsing and both kinds of formatting have to run here, while the changed locales are active.
    // Only the results are checked later.
    WeaponDataDictionary table;
    table.InitWithContent("h\n1,A,1,0,12.5,1234.75,35.5,w\n");
    const std::string formatted = InvariantNumber::FormatGeneral(1234.75);
    const std::string shortForm = BigNumbConversion::ConvertToString(1234.75);

    // Both locales are restored before the first assertion, since a failed ASSERT returns at once
    // and would leave the comma locale set for later tests.
    std::setlocale(LC_NUMERIC, previousC.c_str());
    std::locale::global(previous);

    ASSERT_EQ(table.Datas().size(), 1u);
    EXPECT_EQ(table.Datas()[0].Damage, 12.5);
    EXPECT_EQ(table.Datas()[0].Gold, 1234.75);
    EXPECT_EQ(table.Datas()[0].ChanceToAlchemy, 35.5f);
    EXPECT_EQ(formatted, "1234.75");
    EXPECT_EQ(shortForm, "1.235K");
    if (!commaCLocale) GTEST_LOG_(INFO) << "no comma-decimal C locale here; C++ facet only";
}

}  // namespace
}  // namespace lanesmith
