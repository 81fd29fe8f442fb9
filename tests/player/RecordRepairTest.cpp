// Values of a loaded record that no play can produce are set right, each change said in
// words; a record any play can produce is left exactly as it is.
#include "player/RecordRepair.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Log.h"

namespace lanesmith {
namespace {

// Grades 1 and 2 with +0 to +2 each, then grade 3 at +0: a small ladder with its ends.
std::string SmallLadder() {
    // Builds a table text of a header and seven rows, with ids 1 to 7, in rising order: 1 +0, 1
    // +1, 1 +2, 2 +0, 2 +1, 2 +2, 3 +0. The rows differ only in id, grade and enhancement, so a
    // repair can be told by those two values alone.
    std::string text = "Id,Name,Grade,Enhance,Damage,Gold,ChanceToAlchemy,ImageName\n";
    int id = 1;
    auto row = [&](int grade, int enhance) {
        text += std::to_string(id++) + ",W," + std::to_string(grade) + "," +
                std::to_string(enhance) + ",10,100,50,w\n";
    };
    for (int grade = 1; grade <= 2; ++grade)
        for (int enhance = 0; enhance <= 2; ++enhance) row(grade, enhance);
    // Grade 3 has a single row, so the top of the ladder is 3 +0, which is where weapon 99999 +0
    // must land.
    row(3, 0);
    return text;
}

// The rest clock reads 1000; a poisoned end rests 30 s, a video reward 300 s of play.
const RecordRepair::Waits kWaits{1000, 30, "time_total_played", 300};

// One row of the table below, filled by position, so the order of the fields matters. The damage
// is done to a default record, which is then repaired under the row's waits.
struct RepairCase {
    const char* name;
    std::function<void(UserStats&)> damage;
    // The exact messages in their order; an empty list means the repair must change nothing.
    std::vector<std::string> said;
    // May be null when the messages already say enough; the test asks before calling it.
    std::function<void(const UserStats&)> check;
    // Rows that leave this out get the clock at 1000. Others pass an unknown clock, or one at the
    // largest 64-bit value, where adding the 30 s rest would overflow; there a readable rest stays
    // and an unreadable one becomes none.
    RecordRepair::Waits waits = kWaits;
};

const RepairCase kCases[] = {
    {"a record of play",
     [](UserStats& s) {
         // The enhancement comes first and the grade second, as the messages of the next cases
         // show: (0, 99999) reads as weapon 99999 +0.
         s.Progress().SetWeaponProgress(2, 2);
         s.Wallet().SetGold(0);
         s.Buff().AddStack(150, 2);
         s.Tracking().SetValue("map_unlock", 20);
         s.Tracking().SetValue("someone_elses_key", -4);  // not the game's: kept
         s.Tracking().SetValue("time_total_played", 50);
         // Both limits are inclusive: 50 s played + 300 = 350, and clock 1000 + 30 = 1030.
         s.Extra().SetNextVideoAdsTime(350);  // the longest waits, just set
         s.Extra().SetPoisonUtils(1030);
     },
     {},
     [](const UserStats& s) { EXPECT_EQ(s.Tracking().GetValue("someone_elses_key"), -4); }},
    {"weapon above the ladder",
     [](UserStats& s) { s.Progress().SetWeaponProgress(0, 99999); },
     {"weapon 99999 +0 \u2192 3 +0"},
     [](const UserStats& s) { EXPECT_EQ(s.Progress().WeaponGrade(), 3); }},
    {"enhancement past the grade's rows",
     [](UserStats& s) { s.Progress().SetWeaponProgress(2147483647, 2); },
     {"weapon 2 +2147483647 \u2192 2 +2"},
     [](const UserStats& s) { EXPECT_EQ(s.Progress().WeaponEnhance(), 2); }},
    {"negative enhancement",
     [](UserStats& s) { s.Progress().SetWeaponProgress(-3, 2); },
     {"weapon 2 +-3 \u2192 1 +2"},
     nullptr},
    {"grade below the ladder",
     [](UserStats& s) { s.Progress().SetWeaponProgress(0, 0); },
     {"weapon 0 +0 \u2192 1 +0"},
     [](const UserStats& s) { EXPECT_EQ(s.Progress().WeaponGrade(), 1); }},
    {"negative gold",
     [](UserStats& s) { s.Wallet().SetGold(-1e300); },
     {"gold -1E+300 \u2192 0"},
     [](const UserStats& s) { EXPECT_EQ(s.Wallet().Gold(), 0); }},
    {"bonus of minus 100 percent",
     [](UserStats& s) {
         // The bad percentage takes the three runs with it: one message, and the whole bonus is
         // back at its default.
         s.Buff().SetMultiply(-100);
         s.Buff().SetTimes(3);
     },
     {"gold bonus -100% \u2192 none"},
     [](const UserStats& s) { EXPECT_EQ(s.Buff(), UserStats::Default().Buff()); }},
    {"bonus for negative runs",
     [](UserStats& s) { s.Buff().SetTimes(-2); },
     {"gold bonus runs -2 \u2192 0"},
     nullptr},
    {"counters out of reach",
     [](UserStats& s) {
         s.Tracking().SetValue("map_unlock", 1e300);
         s.Tracking().SetValue("max_combo", 3e9);
         s.Tracking().SetValue("kill_boss", -1);
     },
     {"map_unlock 1E+300 \u2192 1000000", "max_combo 3000000000 \u2192 1000000000",
      "kill_boss -1 \u2192 0"},
     nullptr},
    {"waits far past the longest",
     [](UserStats& s) {
         // The messages give the wait that is left, not the stored moment: 1e12 - 50 =
         // 999999999950 and 4000001000 - 1000 = 4000000000.
         s.Tracking().SetValue("time_total_played", 50);
         s.Extra().SetNextVideoAdsTime(1e12);
         s.Extra().SetPoisonUtils(4'000'001'000);
     },
     {"video offer in 999999999950 s \u2192 300 s", "poison rest 4000000000 s \u2192 30 s"},
     [](const UserStats& s) {
         EXPECT_EQ(s.Extra().NextVideoAdsTime(), 350);
         EXPECT_EQ(s.Extra().PoisonUtils(), 1030);
     }},
    {"waits a second past the longest",
     [](UserStats& s) {
         // One second over each limit, with no play time set: 301 against 0 + 300, and 1031
         // against 1000 + 30.
         s.Extra().SetNextVideoAdsTime(301);
         s.Extra().SetPoisonUtils(1031);
     },
     {"video offer in 301 s \u2192 300 s", "poison rest 31 s \u2192 30 s"},
     nullptr},
    // The counter is set right first: the offer waits on the play time that is kept.
    {"an offer within reach of play time set right",
     [](UserStats& s) {
         // Measured from -100 the offer would be 350 s away and get cut; from the repaired 0 it is
         // 250 s away and stays, so only the counter is reported.
         s.Tracking().SetValue("time_total_played", -100);
         s.Extra().SetNextVideoAdsTime(250);
     },
     {"time_total_played -100 \u2192 0"},
     [](const UserStats& s) { EXPECT_EQ(s.Extra().NextVideoAdsTime(), 250); }},
    // The reader left the rest 0 and kept its text.
    {"an unreadable rest",
     [](UserStats& s) { s.Extra().SetUnreadablePoisonUtils("\"4E+12\""); },
     {"unreadable poison rest \"4E+12\" \u2192 30 s"},
     [](const UserStats& s) {
         EXPECT_EQ(s.Extra().PoisonUtils(), 1030);
         // The kept text must go once the rest is set, or the second pass would find it again.
         EXPECT_FALSE(s.Extra().UnreadablePoisonUtils());
     }},
    {"an unreadable rest while the clock is unknown",
     [](UserStats& s) { s.Extra().SetUnreadablePoisonUtils("\"1.5\""); },
     {"unreadable poison rest \"1.5\" \u2192 none"},
     [](const UserStats& s) { EXPECT_EQ(s.Extra().PoisonUtils(), 0); },
     RecordRepair::Waits{std::nullopt, 30, "time_total_played", 300}},
    {"an unreadable rest on a clock at its end",
     [](UserStats& s) { s.Extra().SetUnreadablePoisonUtils("\"\""); },
     {"unreadable poison rest \"\" \u2192 none"},
     [](const UserStats& s) { EXPECT_EQ(s.Extra().PoisonUtils(), 0); },
     RecordRepair::Waits{std::numeric_limits<std::int64_t>::max(), 30, "time_total_played", 300}},
    {"a rest while the clock is unknown",
     [](UserStats& s) { s.Extra().SetPoisonUtils(1e15); },
     {},
     [](const UserStats& s) { EXPECT_EQ(s.Extra().PoisonUtils(), 1e15); },
     RecordRepair::Waits{std::nullopt, 30, "time_total_played", 300}},
    {"a clock at its end",
     [](UserStats& s) { s.Extra().SetPoisonUtils(1e15); },
     {},
     nullptr,
     RecordRepair::Waits{std::numeric_limits<std::int64_t>::max(), 30, "time_total_played", 300}},
};

// Runs each case on a fresh default record, so no case depends on the one before it.
TEST(RecordRepairTest, SetsRightWhatNoPlayReachesAndSaysWhat) {
    engine::Log::SetEcho(false);
    WeaponDataDictionary weapons;
    weapons.InitWithContent(SmallLadder());
    for (const RepairCase& c : kCases) {
        SCOPED_TRACE(c.name);
        UserStats stats = UserStats::Default();
        c.damage(stats);
        EXPECT_EQ(RecordRepair::SetRight(stats, weapons, c.waits), c.said);
        if (c.check) c.check(stats);
        // A second pass over the same record must find nothing, so each repaired value has to lie
        // within the limits itself.
        EXPECT_TRUE(RecordRepair::SetRight(stats, weapons, c.waits).empty()) << "set right once";
    }
    // The echo setting is shared by the whole process; a failed EXPECT does not leave the
    // function, so this line is still reached.
    engine::Log::SetEcho(true);
}

}  // namespace
}  // namespace lanesmith
