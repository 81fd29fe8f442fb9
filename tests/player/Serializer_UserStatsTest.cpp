/*
 * Pins down the text form of a UserStats record: what Serialize writes, what Deserialize accepts
 * and what it refuses with a SaveFormatError. The written text has seven sections parted by
 * semicolons, in the order progress, wallet, counted items, tracking, gold-rate bonus, extra and
 * tutorials, with commas between fields. The tests share one const codec; they compare its text
 * with expected text, or read it back and compare records. Tables of cases carry the exact rules,
 * while seeded random records look for combinations the tables miss. The last test swaps the
 * process locale and restores it before checking its results.
 */
#include "player/Serializer_UserStats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <clocale>
#include <cmath>
#include <limits>
#include <locale>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "player/PlayerTestSupport.h"

namespace lanesmith {
namespace {

using testing::Sections;

const Serializer_UserStats kCodec;
// The items and tracking sections are empty, and the closing semicolon opens an empty seventh
// section for the tutorials, which makes six semicolons in all.
constexpr const char* kDefaultText = "0,1,0;0;;;100,0;0,0,1,1;";

// Gold is the one field of section 1, so that section's whole text is the number as written: 1250
// gives "0,1,0;1250;;;100,0;0,0,1,1;" and the result is "1250".
std::string WrittenGold(double gold) {
    UserStats stats = UserStats::Default();
    stats.Wallet().SetGold(gold);
    return Sections(kCodec.Serialize(stats)).at(1);
}

TEST(Serializer_UserStatsTest, DefaultRecordText) {
    const std::string text = kCodec.Serialize(UserStats::Default());
    EXPECT_EQ(text, kDefaultText);
    EXPECT_TRUE(kCodec.Deserialize(text) == UserStats::Default());
}

struct NumberCase {
    double value;
    const char* text;
};

// Decimal exponents from -4 to 14 use the plain form, others the E form with a sign and at least
// two digits: 0.0001 stays plain, 0.00001 becomes 1E-05. The exponent is judged after rounding to
// 15 digits, so 999999999999999.9 first becomes 1000000000000000 and then prints as 1E+15. Minus
// zero loses its sign.
TEST(Serializer_UserStatsTest, DoublesUseTheGeneralFormWith15Digits) {
    const NumberCase cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {1250, "1250"},
        {0.5, "0.5"},
        {-12.5, "-12.5"},
        {1.5e20, "1.5E+20"},
        {0.00001, "1E-05"},
        {-0.00001, "-1E-05"},
        {0.0001, "0.0001"},
        {0.000123456, "0.000123456"},
        {1e15, "1E+15"},
        {1e14, "100000000000000"},
        {123456789012345, "123456789012345"},
        {1234567890123456, "1.23456789012346E+15"},
        {999999999999999.9, "1E+15"},  // rounding carries into the next exponent
        {99999.99999999999, "100000"},
        {12345.678901234567, "12345.6789012346"},
        {1.0 / 3, "0.333333333333333"},
        {2.0 / 3, "0.666666666666667"},
        {0.1 + 0.2, "0.3"},
        {1.23e-7, "1.23E-07"},
        {1e100, "1E+100"},
        {std::numeric_limits<double>::max(), "1.79769313486232E+308"},
        {std::numeric_limits<double>::denorm_min(), "4.94065645841247E-324"},
    };
    for (const NumberCase& c : cases) EXPECT_EQ(WrittenGold(c.value), c.text) << c.value;
}

// The reader refuses the words NaN and Infinity, so such values must become numbers on writing or
// the record could not be loaded again. NaN turns into 0, an infinity into the largest double with
// its sign kept.
TEST(Serializer_UserStatsTest, NonFiniteDoublesAreWrittenAsReadableNumbers) {
    const double inf = std::numeric_limits<double>::infinity();
    const NumberCase cases[] = {
        {std::numeric_limits<double>::quiet_NaN(), "0"},
        {inf, "1.79769313486232E+308"},
        {-inf, "-1.79769313486232E+308"},
    };
    for (const NumberCase& c : cases) {
        UserStats stats = UserStats::Default();
        stats.Tracking().SetValue("max_dps", c.value);
        stats.Extra().SetNextVideoAdsTime(c.value);
        const std::string text = kCodec.Serialize(stats);
        EXPECT_EQ(Sections(text).at(3), std::string("max_dps,") + c.text);
        const UserStats back = kCodec.Deserialize(text);
        const double read = back.Tracking().GetValue("max_dps");
        EXPECT_TRUE(std::isfinite(read)) << c.text;
        // A NaN may carry a sign bit but is written as plain 0, so its sign is left out of the
        // expectation.
        EXPECT_EQ(std::signbit(read), std::signbit(c.value) && !std::isnan(c.value));
        EXPECT_EQ(back.Extra().NextVideoAdsTime(), read);
    }
}

TEST(Serializer_UserStatsTest, ExtremeFiniteValuesReadBack) {
    for (double value :
         {std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
          std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::min()}) {
        // Texts are compared instead of values, since the smallest normal double has digits past
        // the 15th and need not read back bit for bit. The largest double rounds up to
        // 1.79769313486232E+308, just beyond what a double can hold, so the reader has to take
        // that text as the maximum.
        UserStats stats = UserStats::Default();
        stats.Wallet().SetGold(value);
        const std::string text = kCodec.Serialize(stats);
        const UserStats back = kCodec.Deserialize(text);
        EXPECT_EQ(kCodec.Serialize(back), text) << value;
    }
}

TEST(Serializer_UserStatsTest, GoldOf10To15IsExact) {
    UserStats stats = UserStats::Default();
    stats.Wallet().SetGold(1e15);
    const std::string text = kCodec.Serialize(stats);
    EXPECT_EQ(Sections(text).at(1), "1E+15");
    EXPECT_EQ(kCodec.Deserialize(text).Wallet().Gold(), 1e15);
}

TEST(Serializer_UserStatsTest, WritesEverySection) {
    UserStats stats = UserStats::Default();
    stats.Progress().SetMaxMonsterUnlocked(-4);
    // The arguments come in the reverse order of the text: this call sets WeaponEnhance to 10 and
    // WeaponGrade to 7, written as 7,10.
    stats.Progress().SetWeaponProgress(10, 7);
    stats.Wallet().SetGold(1234.5);
    stats.Purchase().AddItem("gem");
    stats.Purchase().AddItem("gem");
    stats.Purchase().AddItem("key");
    stats.Tracking().SetValue("kill_boss", 3);
    stats.Tracking().SetValue("max_dps", 12.5);
    stats.Buff().AddStack(200, 3);
    stats.Extra().SetNextVideoAdsTime(600.25);
    // The lowest 64-bit value is built by subtraction because the literal 9223372036854775808 does
    // not fit a long long, even with a minus sign in front.
    stats.Extra().SetPoisonUtils(-9223372036854775807LL - 1);
    stats.Extra().SetSound(false);
    stats.Tutorial().AddShowedTutorial("intro_gameplay");
    stats.Tutorial().AddShowedTutorial("intro_forge");

    const std::string text = kCodec.Serialize(stats);
    EXPECT_EQ(text,
              "-4,7,10;1234.5;gem,2,key,1;kill_boss,3,max_dps,12.5;200,3;"
              "600.25,-9223372036854775808,0,1;intro_gameplay,intro_forge");
    const UserStats back = kCodec.Deserialize(text);
    EXPECT_TRUE(back == stats);
    ASSERT_EQ(back.Tracking().Tracks().size(), 2u);
    EXPECT_EQ(back.Tracking().Tracks().begin()->first, "kill_boss") << "order is kept";
}

// Reads a text that must be accepted.
struct ReadCase {
    const char* name;
    const char* text;
    void (*check)(const UserStats&);
};

// Reading forgives surplus fields and sections, spaces around numbers, a key without a value and a
// missing tutorials section. The rest of each record is valid, so a refusal points to the
// irregularity in the row's name.
TEST(Serializer_UserStatsTest, LenientReadingRules) {
    const ReadCase cases[] = {
        {"six sections: no tutorials", "0,1,0;0;;;100,0;0,0,1,1",
         [](const UserStats& s) { EXPECT_TRUE(s.Tutorial().Tutorials().empty()); }},
        {"poison not a number, switches 1 and 2", "0,1,0;0;;;100,0;0,x,1,2;",
         [](const UserStats& s) {
             // The x in the poison field turns into 0 instead of refusing the record. A switch is
             // on for 1, while the 2 in the Music field reads as a number but counts as off.
             EXPECT_EQ(s.Extra().PoisonUtils(), 0);
             EXPECT_TRUE(s.Extra().Sound());
             EXPECT_FALSE(s.Extra().Music());
         }},
        {"poison out of range", "0,1,0;0;;;100,0;0,9223372036854775808,0,0;",
         [](const UserStats& s) { EXPECT_EQ(s.Extra().PoisonUtils(), 0); }},
        {"poison empty", "0,1,0;0;;;100,0;0,,0,0;",
         [](const UserStats& s) { EXPECT_EQ(s.Extra().PoisonUtils(), 0); }},
        {"poison with spaces", "0,1,0;0;;;100,0;0, 1700000000123 ,0,0;",
         [](const UserStats& s) { EXPECT_EQ(s.Extra().PoisonUtils(), 1700000000123); }},
        {"unpaired item dropped", "0,1,0;0;a,1,b;;100,0;0,0,1,1;",
         [](const UserStats& s) {
             // Fields are taken two at a time, so a,1,b gives the pair a with 1 and leaves b
             // without a count. It is dropped, not stored with 0.
             EXPECT_EQ(s.Purchase().Items().size(), 1u);
             EXPECT_EQ(s.Purchase().GetItemCount("a"), 1);
             EXPECT_FALSE(s.Purchase().HasItem("b"));
         }},
        {"single item field ignored", "0,1,0;0;a;x;100,0;0,0,1,1;",
         [](const UserStats& s) {
             EXPECT_FALSE(s.Purchase().HasAnyItem());
             EXPECT_TRUE(s.Tracking().Tracks().empty());
         }},
        {"item keys kept as written", "0,1,0;0; a ,2;;100,0;0,0,1,1;",
         [](const UserStats& s) { EXPECT_EQ(s.Purchase().GetItemCount(" a "), 2); }},
        {"tracking keys trimmed", "0,1,0;0;; kill_boss ,3,\tmax_dps\t,1.5;100,0;0,0,1,1;",
         [](const UserStats& s) {
             // Unlike item keys, tracking keys lose spaces and tabs at both ends. Two spellings
             // that differ in outer spaces thus become one key, which ReadingFailures expects to
             // be refused as a repeat.
             EXPECT_EQ(s.Tracking().GetValue("kill_boss"), 3);
             EXPECT_EQ(s.Tracking().GetValue("max_dps"), 1.5);
         }},
        {"spaces around numbers", "1 , 2 ,3; 5.5 ;g, 4 ;k, 1E+03 ;+150, 2 ;\t0.5 ,0, 1 ,0 ;",
         [](const UserStats& s) {
             // Number fields are trimmed before reading and may carry a plus sign: " 2 " is 2,
             // "+150" is 150 and " 1E+03 " in the tracking section is 1000.
             EXPECT_EQ(s.Progress().MaxMonsterUnlocked(), 1);
             EXPECT_EQ(s.Progress().WeaponGrade(), 2);
             EXPECT_EQ(s.Wallet().Gold(), 5.5);
             EXPECT_EQ(s.Purchase().GetItemCount("g"), 4);
             EXPECT_EQ(s.Tracking().GetValue("k"), 1000);
             EXPECT_EQ(s.Buff().Multiply(), 150);
             EXPECT_EQ(s.Extra().NextVideoAdsTime(), 0.5);
             EXPECT_TRUE(s.Extra().Sound());
         }},
        {"extra fields and sections ignored", "0,1,0,9;7,8;;;100,0,5;0,0,1,1,1;intro_shop;x;y",
         [](const UserStats& s) {
             EXPECT_EQ(s.Wallet().Gold(), 7);
             EXPECT_EQ(s.Tutorial().Tutorials(), std::vector<std::string>{"intro_shop"});
         }},
        {"empty tutorials skipped, repeats kept", "0,1,0;0;;;100,0;0,0,1,1;,a,,a,",
         [](const UserStats& s) {
             EXPECT_EQ(s.Tutorial().Tutorials(), (std::vector<std::string>{"a", "a"}));
         }},
        {"scientific and signed forms", "0,1,0;-1.5E-05;;;100,0;+2.5e2,0,1,1;",
         [](const UserStats& s) {
             EXPECT_EQ(s.Wallet().Gold(), -1.5e-5);
             EXPECT_EQ(s.Extra().NextVideoAdsTime(), 250);
         }},
        {"the largest double as written", "0,1,0; -1.79769313486232E+308 ;;;100,0;0,0,1,1;",
         [](const UserStats& s) {
             EXPECT_EQ(s.Wallet().Gold(), -std::numeric_limits<double>::max());
         }},
        {"leading zeros and bare point", "007,-0,1;.5;;;100,0;5.,0,0,0;",
         [](const UserStats& s) {
             EXPECT_EQ(s.Progress().MaxMonsterUnlocked(), 7);
             EXPECT_EQ(s.Wallet().Gold(), 0.5);
             EXPECT_EQ(s.Extra().NextVideoAdsTime(), 5);
         }},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The catch turns a refusal into a failure of this row, so the rows after it still run.
        try {
            c.check(kCodec.Deserialize(c.text));
        } catch (const SaveFormatError& error) {
            ADD_FAILURE() << "refused: " << error.what();
        }
    }
}

// A poison lock that is not a whole number in range does not cost the save: the record is
// read, the lock is 0 for now and its text is kept, quoted, for the repair to report.
TEST(Serializer_UserStatsTest, UnreadablePoisonRestIsKeptAsTextAndTheRestIsRead) {
    struct Case {
        const char* written;
        const char* quoted;
    };
    // Two of the numbers lie one past either end of the signed 64-bit range. 4E+12 and
    // 1700000000123.5 would pass as doubles but are not plain whole numbers. The kept text
    // includes its quotation marks, which tells an empty field from no text kept at all.
    const Case cases[] = {
        {"4E+12", "\"4E+12\""},
        {"1700000000123.5", "\"1700000000123.5\""},
        {"9223372036854775808", "\"9223372036854775808\""},
        {"-9223372036854775809", "\"-9223372036854775809\""},
        {"", "\"\""},
        {"soon", "\"soon\""},
        {"12abc", "\"12abc\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        // The fields around the bad one differ from the defaults, so a reader that fell back to a
        // default record would be caught by the checks below.
        const UserStats s =
            kCodec.Deserialize(std::string("3,2,1;500;gem,2;kill_boss,3;150,2;12.5,") + c.written +
                               ",0,1;intro_forge");
        EXPECT_EQ(s.Extra().PoisonUtils(), 0);
        EXPECT_EQ(s.Extra().UnreadablePoisonUtils(), c.quoted);
        EXPECT_EQ(s.Progress().MaxMonsterUnlocked(), 3);
        EXPECT_EQ(s.Wallet().Gold(), 500);
        EXPECT_EQ(s.Purchase().GetItemCount("gem"), 2);
        EXPECT_EQ(s.Tracking().GetValue("kill_boss"), 3);
        EXPECT_EQ(s.Buff().Multiply(), 150);
        EXPECT_EQ(s.Extra().NextVideoAdsTime(), 12.5);
        EXPECT_FALSE(s.Extra().Sound());
        EXPECT_EQ(s.Tutorial().Tutorials(), std::vector<std::string>{"intro_forge"});
    }
    EXPECT_FALSE(kCodec.Deserialize("0,1,0;0;;;100,0;0, 1700000000123 ,0,0;")
                     .Extra()
                     .UnreadablePoisonUtils())
        << "a whole number is read as it is";
}

// Reads a text that must be refused; `where` must appear in the message.
struct FailCase {
    const char* name;
    const char* text;
    const char* where;
};

TEST(Serializer_UserStatsTest, ReadingFailures) {
    // Section and field numbers in messages count from zero. In "0,x,0" the bad grade is field 1,
    // and in gem,1,key,1,gem,2 the repeated key is field 4, as keys and counts are both numbered.
    // 2147483648 is one more than an int can hold.
    const FailCase cases[] = {
        {"empty text", "", "1 section(s), at least 6"},
        {"five sections", "0,1,0;0;;;100,0", "5 section(s), at least 6"},
        {"progress short", "0,1;0;;;100,0;0,0,1,1;", "section 0 (progress): 2 field(s), 3"},
        {"bonus short", "0,1,0;0;;;100;0,0,1,1;", "section 4 (gold-rate bonus): 1 field(s)"},
        {"extra short", "0,1,0;0;;;100,0;0,0,1;", "section 5 (extra): 3 field(s), 4"},
        {"grade not a number", "0,x,0;0;;;100,0;0,0,1,1;", "field 1 (WeaponGrade): \"x\""},
        {"enhance empty", "0,1,;0;;;100,0;0,0,1,1;", "field 2 (WeaponEnhance): \"\""},
        {"grade not whole", "0,1.0,0;0;;;100,0;0,0,1,1;", "field 1 (WeaponGrade)"},
        {"grade too big", "0,2147483648,0;0;;;100,0;0,0,1,1;", "field 1 (WeaponGrade)"},
        {"gold empty", "0,1,0;;;;100,0;0,0,1,1;", "section 1 (wallet): field 0 (Gold)"},
        {"gold words", "0,1,0;lots;;;100,0;0,0,1,1;", "field 0 (Gold): \"lots\""},
        {"gold infinity word", "0,1,0;Infinity;;;100,0;0,0,1,1;", "field 0 (Gold)"},
        {"gold nan word", "0,1,0;NaN;;;100,0;0,0,1,1;", "field 0 (Gold)"},
        {"gold too big", "0,1,0;1E+400;;;100,0;0,0,1,1;", "field 0 (Gold)"},
        {"gold past the largest written", "0,1,0;1.79769313486233E+308;;;100,0;0,0,1,1;",
         "field 0 (Gold)"},
        {"gold two points", "0,1,0;1.5.2;;;100,0;0,0,1,1;", "field 0 (Gold)"},
        {"gold two signs", "0,1,0;+-1;;;100,0;0,0,1,1;", "field 0 (Gold)"},
        {"gold hex", "0,1,0;0x10;;;100,0;0,0,1,1;", "field 0 (Gold)"},
        {"item count not a number", "0,1,0;0;gem,many;;100,0;0,0,1,1;",
         "section 2 (counted items): field 1 (count)"},
        {"item count empty", "0,1,0;0;gem,;;100,0;0,0,1,1;", "section 2 (counted items)"},
        {"item key repeated", "0,1,0;0;gem,1,key,1,gem,2;;100,0;0,0,1,1;",
         "section 2 (counted items): field 4: the key \"gem\" appears more than once"},
        {"tracking value not a number", "0,1,0;0;;kill_boss,abc;100,0;0,0,1,1;",
         "section 3 (tracking): field 1 (value): \"abc\""},
        {"tracking value empty", "0,1,0;0;;kill_boss,;100,0;0,0,1,1;", "section 3 (tracking)"},
        {"tracking key repeated after trimming",
         "0,1,0;0;;kill_boss,1, kill_boss ,2;100,0;0,0,1,1;",
         "section 3 (tracking): field 2: the key \"kill_boss\""},
        {"multiply not a number", "0,1,0;0;;;x,0;0,0,1,1;", "field 0 (Multiply)"},
        {"times not whole", "0,1,0;0;;;100,1.5;0,0,1,1;", "field 1 (Times)"},
        {"video time not a number", "0,1,0;0;;;100,0;soon,0,1,1;", "field 0 (NextVideoAdsTime)"},
        {"sound not a number", "0,1,0;0;;;100,0;0,0,on,1;", "field 2 (Sound)"},
        {"music empty", "0,1,0;0;;;100,0;0,0,1,;", "field 3 (Music)"},
    };
    for (const FailCase& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            kCodec.Deserialize(c.text);
            ADD_FAILURE() << "accepted";
        } catch (const SaveFormatError& error) {
            EXPECT_NE(std::string(error.what()).find(c.where), std::string::npos) << error.what();
        }
    }
}

TEST(Serializer_UserStatsTest, ErrorQuotesAreShortAndPrintable) {
    // With 200 letters in the bad field, a message under 150 characters is possible only if the
    // quote is cut. The control byte 0x01 after them must not reach the message either.
    const std::string junk(200, 'z');
    try {
        kCodec.Deserialize("0,1,0;" + junk + "\x01;;;100,0;0,0,1,1;");
        FAIL() << "accepted";
    } catch (const SaveFormatError& error) {
        const std::string message = error.what();
        EXPECT_LT(message.size(), 150u) << message;
        EXPECT_EQ(message.find('\x01'), std::string::npos);
    }
}

// A double that survives 15 significant digits: up to 15 random digits and an exponent.
double RandomDecimal(std::mt19937_64& rng, int minExponent, int maxExponent) {
    // Building the number as text limits it to 15 significant digits: digits 4, 0, 7 with exponent
    // -3 give "4.07e-3". The first digit may be 0, so zero and minus zero can turn up too; as
    // doubles they compare equal.
    std::uniform_int_distribution<int> digitCount(1, 15), digit(0, 9),
        exponent(minExponent, maxExponent), sign(0, 1);
    std::string text = sign(rng) ? "-" : "";
    const int count = digitCount(rng);
    for (int i = 0; i < count; ++i) {
        text += static_cast<char>('0' + digit(rng));
        if (i == 0) text += '.';
    }
    text += 'e';
    text += std::to_string(exponent(rng));
    // from_chars leaves its target unchanged when the number is out of range, as can happen with
    // tiny exponents, so the start value 0 is the result then.
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// The alphabet has no comma or semicolon, since those separate fields and sections. At least one
// character is drawn, because an empty tutorial would be skipped on reading and the records would
// differ.
std::string RandomKey(std::mt19937_64& rng, bool innerSpaces) {
    static const std::string letters = "abcdefghijklmnopqrstuvwxyz_0123456789";
    std::uniform_int_distribution<std::size_t> length(1, 18), letter(0, letters.size() - 1);
    std::uniform_int_distribution<int> space(0, 9);
    std::string key;
    const std::size_t n = length(rng);
    for (std::size_t i = 0; i < n; ++i) {
        // Spaces stay away from both ends, since tracking keys are trimmed on reading. In the next
        // line the whole && chain is the condition of ?:, and an inner position becomes a space
        // one time in ten.
        const bool inner = i > 0 && i + 1 < n;
        key += innerSpaces && inner && space(rng) == 0 ? ' ' : letters[letter(rng)];
    }
    return key;
}

// Whole numbers cover their full ranges, ends included. Doubles come from RandomDecimal so that 15
// written digits hold them; a raw random double could come back changed and fail the comparison of
// records.
UserStats RandomRecord(std::mt19937_64& rng) {
    std::uniform_int_distribution<int> anyInt(std::numeric_limits<int>::min(),
                                              std::numeric_limits<int>::max());
    std::uniform_int_distribution<std::int64_t> anyLong(std::numeric_limits<std::int64_t>::min(),
                                                        std::numeric_limits<std::int64_t>::max());
    std::uniform_int_distribution<int> count(0, 20), coin(0, 1);

    UserStats stats;
    stats.Progress().SetMaxMonsterUnlocked(anyInt(rng));
    stats.Progress().SetWeaponProgress(anyInt(rng), anyInt(rng));
    // Exponents down to -320 reach the subnormal doubles, while 307 keeps even 9.99e307 below the
    // largest double, about 1.8e308.
    stats.Wallet().SetGold(RandomDecimal(rng, -320, 307));
    for (int i = count(rng); i > 0; --i) {
        const std::string key = RandomKey(rng, true);
        const int times = coin(rng) ? 1 : 5;
        for (int t = 0; t < times; ++t) stats.Purchase().AddItem(key);
    }
    for (int i = count(rng); i > 0; --i)
        stats.Tracking().SetValue(RandomKey(rng, true), RandomDecimal(rng, -12, 20));
    stats.Buff().SetMultiply(anyInt(rng));
    stats.Buff().SetTimes(anyInt(rng));
    stats.Extra().SetNextVideoAdsTime(RandomDecimal(rng, -3, 9));
    stats.Extra().SetPoisonUtils(anyLong(rng));
    stats.Extra().SetSound(coin(rng));
    stats.Extra().SetMusic(coin(rng));
    std::vector<std::string> tutorials;
    for (int i = count(rng) / 4; i > 0; --i) tutorials.push_back(RandomKey(rng, true));
    stats.Tutorial().SetTutorials(tutorials);
    return stats;
}

TEST(Serializer_UserStatsTest, RandomRecordsRoundTrip) {
    std::mt19937_64 rng(20240611);
    for (int i = 0; i < 500; ++i) {
        const UserStats stats = RandomRecord(rng);
        const std::string text = kCodec.Serialize(stats);
        // Seven sections need six separators, so another count means that a key or number has
        // brought a semicolon into the text.
        ASSERT_EQ(std::count(text.begin(), text.end(), ';'), 6) << text;
        const UserStats back = kCodec.Deserialize(text);
        ASSERT_TRUE(back == stats) << "record " << i << ": " << text;
        ASSERT_EQ(kCodec.Serialize(back), text);
    }
}

TEST(Serializer_UserStatsTest, RawDoublesAreStableAfterOneTrip) {
    // Any finite double loses what lies beyond 15 digits once, then stays put.
    std::mt19937_64 rng(7);
    for (int i = 0; i < 2000; ++i) {
        double value = 0;
        // Taking 64 random bits as a double spreads the values over the whole exponent range. NaN
        // and infinities are drawn again, as they are written as other numbers.
        do value = std::bit_cast<double>(rng());
        while (!std::isfinite(value));
        UserStats stats = UserStats::Default();
        stats.Wallet().SetGold(value);
        // For example, 1.0 / 3 is written as 0.333333333333333, which reads back as a slightly
        // different double that is written the same way again. Repeated loading and saving must
        // not make a value drift.
        const std::string once = kCodec.Serialize(kCodec.Deserialize(kCodec.Serialize(stats)));
        ASSERT_EQ(kCodec.Serialize(kCodec.Deserialize(once)), once) << value;
        ASSERT_EQ(once, kCodec.Serialize(stats)) << value;
    }
}

// Decimal comma and a thousands dot, as many phones are set.
class CommaDecimal : public std::numpunct<char> {
protected:
    // With a grouping of "\3", the byte 3, digits form groups of three, so a stream writes 1234.5
    // as 1.234,5.
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

TEST(Serializer_UserStatsTest, TextIgnoresTheLocale) {
    UserStats stats = UserStats::Default();
    stats.Wallet().SetGold(1234567.5);
    stats.Tracking().SetValue("max_dps", 0.25);
    stats.Extra().SetNextVideoAdsTime(1.5e20);
    const std::string expected = "0,1,0;1234567.5;;max_dps,0.25;100,0;1.5E+20,0,1,1;";
    ASSERT_EQ(kCodec.Serialize(stats), expected);

    const std::locale previous =
        std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    // Also the C locale, when the machine has one with a decimal comma.
    const std::string previousC = std::setlocale(LC_ALL, nullptr);
    // The loop stops at the first name the machine knows; if it knows none, the C++ locale set
    // above is still tested. The old C name was copied into a string because these calls may reuse
    // the buffer setlocale returned.
    for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "ru_RU.UTF-8", "de_DE", "fr_FR"})
        if (std::setlocale(LC_ALL, name)) break;

    // A stream takes the global locale when it is constructed, so it has to be made after the
    // switch.
    std::ostringstream stream;
    stream << 1234.5;
    const std::string streamed = stream.str();  // proves the comma locale is in force
    const std::string written = kCodec.Serialize(stats);
    // A refusal is swallowed and leaves readBack false, so that control still reaches the
    // restoring lines.
    bool readBack = false;
    try {
        readBack = kCodec.Deserialize(expected) == stats;
    } catch (const SaveFormatError&) {
    }
    // Both locales belong to the whole process, so they are put back before the expectations;
    // otherwise later tests could run with a decimal comma.
    std::setlocale(LC_ALL, previousC.c_str());
    std::locale::global(previous);

    EXPECT_EQ(streamed, "1.234,5");
    EXPECT_EQ(written, expected);
    EXPECT_TRUE(readBack);
}

}  // namespace
}  // namespace lanesmith
