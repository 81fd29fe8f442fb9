/*
 * Takes a UserManager through the life of its player record: a default before loading, a new one
 * after a load or a clear, and text again when saved. LoadDataFromDicts reads one entry of a
 * SaveDict, and SaveDataToDicts must give the same text back. A load or reset that succeeds raises
 * OnStatsReplaced once the new record is in place, while a load that throws leaves the live record
 * where it was.
 */
#include "player/UserManager.h"

#include <gtest/gtest.h>

#include <string>

#include "frame/OnAction.h"
#include "player/PlayerTestSupport.h"
#include "player/TamperCheck.h"

namespace lanesmith {
namespace {

using engine::LogKind;
using testing::LogCapture;

// The saved form of a new player, with groups split by semicolons: weapon grade 1 is the second
// number of the first group, gold 0 follows, and the fifth group holds rate 100 with 0 runs.
constexpr const char* kDefaultText = "0,1,0;0;;;100,0;0,0,1,1;";

SaveDict EntryOf(const std::string& text) {
    SaveDict dicts;
    dicts.Add("user_stats", text);
    return dicts;
}

TEST(UserManagerTest, InitLogs) {
    UserManager manager;
    LogCapture log;
    manager.Init();
    ASSERT_EQ(log.messages.size(), 1u);
    EXPECT_EQ(log.messages[0].text, "Init?");
}

TEST(UserManagerTest, StatsAreUsableBeforeTheSaveIsRead) {
    UserManager manager;
    EXPECT_TRUE(manager.Stats() == UserStats::Default());
}

TEST(UserManagerTest, MissingEntryGivesTheDefaultRecord) {
    UserManager manager;
    // Without this change, a load that left the record alone would still pass the comparison with
    // the default.
    manager.Stats().Wallet().SetGold(5);
    int replaced = 0;
    manager.OnStatsReplaced.Subscribe([&] { ++replaced; });
    manager.LoadDataFromDicts(SaveDict{});
    EXPECT_TRUE(manager.Stats() == UserStats::Default());
    EXPECT_TRUE(manager.Stats().IsSetUp());
    EXPECT_TRUE(TamperCheck::IsWatched(manager.Stats().Wallet()));
    EXPECT_EQ(replaced, 1);
}

TEST(UserManagerTest, LoadsAndSavesTheEntry) {
    // The first three numbers differ, so a mix-up between them shows: the grade must read 3, the
    // middle one.
    const std::string text = "2,3,4;99.5;;kill_boss,2;150,1;0,0,0,1;intro_forge";
    UserManager manager;
    manager.Init();
    manager.LoadDataFromDicts(EntryOf(text));
    EXPECT_EQ(manager.Stats().Progress().WeaponGrade(), 3);
    EXPECT_EQ(manager.Stats().Wallet().Gold(), 99.5);
    EXPECT_TRUE(manager.Stats().Tutorial().DidShowTutorial("intro_forge"));

    SaveDict saved;
    manager.SaveDataToDicts(saved);
    ASSERT_EQ(saved.size(), 1u);
    // Stops the test here on null, because the next line dereferences the result.
    ASSERT_NE(saved.Find("user_stats"), nullptr);
    EXPECT_EQ(*saved.Find("user_stats"), text);
}

TEST(UserManagerTest, UnreadableEntryThrowsAndKeepsTheLiveRecord) {
    UserManager manager;
    manager.LoadDataFromDicts(EntryOf("0,5,0;10;;;100,0;0,0,1,1;"));
    UserStats& before = manager.Stats();
    int replaced = 0;
    manager.OnStatsReplaced.Subscribe([&] { ++replaced; });

    try {
        // Differs from the loaded text only in the gold, so that one field causes the failure.
        manager.LoadDataFromDicts(EntryOf("0,5,0;ten;;;100,0;0,0,1,1;"));
        FAIL() << "accepted";
    } catch (const SaveFormatError& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find("user_stats"), std::string::npos) << message;
        EXPECT_NE(message.find("field 0 (Gold)"), std::string::npos) << message;
    }
    // Compares addresses, not values: references taken before the failed load must still point at
    // the live record.
    EXPECT_EQ(&manager.Stats(), &before);
    EXPECT_EQ(manager.Stats().Wallet().Gold(), 10);
    EXPECT_EQ(replaced, 0);
}

TEST(UserManagerTest, ClearAllDataStartsANewPlayer) {
    UserManager manager;
    manager.LoadDataFromDicts(EntryOf("0,5,7;10;;max_combo,40;200,3;0,0,0,0;intro_shop"));
    manager.ClearAllData();
    EXPECT_TRUE(manager.Stats() == UserStats::Default());
    SaveDict saved;
    manager.SaveDataToDicts(saved);
    EXPECT_EQ(*saved.Find("user_stats"), kDefaultText);
}

TEST(UserManagerTest, ListenersOfTheOldRecordAreSafeAfterAReset) {
    UserManager manager;
    manager.LoadDataFromDicts(SaveDict{});
    UserStats& old = manager.Stats();
    int oldHeard = 0, newHeard = 0;
    // A header that never re-subscribes: its subscription outlives the reset.
    auto stale = std::make_unique<ScopedSubscription>(manager.Stats().Wallet().onGoldChanged,
                                                      [&](double) { ++oldHeard; });
    ScopedSubscription fresh;
    // The handler subscribes through Stats(), so it reaches the new wallet only if the event comes
    // after the swap.
    manager.OnStatsReplaced.Subscribe([&] {
        fresh =
            ScopedSubscription(manager.Stats().Wallet().onGoldChanged, [&](double) { ++newHeard; });
    });

    manager.ClearAllData();
    EXPECT_NE(&manager.Stats(), &old);
    EXPECT_FALSE(TamperCheck::IsWatched(old.Wallet()));
    EXPECT_TRUE(TamperCheck::IsWatched(manager.Stats().Wallet()));
    manager.Stats().Wallet().SetGold(50);
    EXPECT_EQ(oldHeard, 0);
    EXPECT_EQ(newHeard, 1);
    stale.reset();  // releases a subscription on the retired record: must not touch freed memory
}

}  // namespace
}  // namespace lanesmith
