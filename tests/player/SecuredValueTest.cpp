/*
 * Checks that guarded values read back like plain ones, are not stored as they are, and notice
 * when the words behind them change. The tests alter the raw words directly, then read through
 * Get, VerifyGuarded or ScanAll and count the warnings collected by a LogCapture. A change must be
 * reported once and repaired, so the next check is quiet. TamperCheck's counts are shared between
 * tests, so they are compared with a number taken beforehand.
 */
#include "player/SecuredValue.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "player/PlayerTestSupport.h"
#include "player/TamperCheck.h"
#include "player/UserStats.h"

namespace lanesmith {
namespace {

using engine::LogKind;
using testing::LogCapture;

TEST(SecuredValueTest, BehavesAsThePlainValue) {
    SecuredValue<int> i("test.int", -7);
    // The lowest 64-bit value would become 0 if it were cut to 32 bits.
    SecuredValue<std::int64_t> l("test.long", std::numeric_limits<std::int64_t>::min());
    SecuredValue<double> d("test.double", -0.0);
    SecuredValue<bool> b("test.bool", true);
    EXPECT_EQ(i.Get(), -7);
    EXPECT_EQ(l.Get(), std::numeric_limits<std::int64_t>::min());
    // -0.0 compares equal to 0.0, so only the sign bit shows that it survived.
    EXPECT_TRUE(std::signbit(d.Get()));
    EXPECT_TRUE(b.Get());
    i.Set(std::numeric_limits<int>::max());
    d.Set(1e300);
    b.Set(false);
    EXPECT_EQ(i.Get(), std::numeric_limits<int>::max());
    EXPECT_EQ(d.Get(), 1e300);
    EXPECT_FALSE(b.Get());
}

TEST(SecuredValueTest, ValueIsNotInMemoryAsItIs) {
    SecuredValue<double> a("test.a", 500.0), b("test.b", 500.0);
    // The bit pattern a plain double of 500 would have in memory.
    const std::uint64_t plain = std::bit_cast<std::uint64_t>(500.0);
    for (std::uint64_t word : a.cell().RawWordsForTesting()) EXPECT_NE(word, plain);
    EXPECT_NE(a.cell().RawWordsForTesting(), b.cell().RawWordsForTesting())
        << "each cell has its own key";
}

TEST(SecuredValueTest, AnyChangedWordIsReportedAndTheLastGoodValueKept) {
    // Three words times three flips, each on a fresh cell: the lowest bit, the highest bit, and
    // every other byte.
    for (int word = 0; word < 3; ++word)
        for (std::uint64_t flip : {1ull, 0x8000000000000000ull, 0x00FF00FF00FF00FFull}) {
            SCOPED_TRACE("word " + std::to_string(word) + " flip " + std::to_string(flip));
            SecuredValue<double> gold("wallet.Gold", 500.0);
            LogCapture log;
            const int before = TamperCheck::Detections();
            // XOR with a nonzero mask changes the word whatever it holds.
            gold.cell().RawWordsForTesting()[static_cast<std::size_t>(word)] ^= flip;

            EXPECT_EQ(gold.Get(), 500.0);
            EXPECT_EQ(log.Count(LogKind::Warning), 1);
            EXPECT_EQ(TamperCheck::Detections(), before + 1);
            // Stops here if nothing was logged, since the next lines index the first message.
            ASSERT_FALSE(log.messages.empty());
            EXPECT_NE(log.messages[0].text.find("wallet.Gold"), std::string::npos);
            EXPECT_EQ(log.messages[0].text.find("500"), std::string::npos)
                << "the value stays out of the log";

            EXPECT_EQ(gold.Get(), 500.0);
            EXPECT_EQ(log.Count(LogKind::Warning), 1) << "the words were repaired";
            gold.Set(20);
            EXPECT_EQ(gold.Get(), 20);
        }
}

TEST(SecuredValueTest, WordsCopiedFromAnotherCellAreCaught) {
    // An editor copying the words of another cell that holds the wanted amount: every
    // word changed, so the old value is gone, but the copy does not pass for 99 and the
    // cell is consistent again after the report.
    SecuredValue<int> mine("buff.Times", 1), rich("test.rich", 99);
    LogCapture log;
    mine.cell().RawWordsForTesting() = rich.cell().RawWordsForTesting();
    // The returned value is not fixed by this test. It is remembered, because the second read must
    // give the same one without a new warning.
    const int seen = mine.Get();
    EXPECT_NE(seen, 99);
    EXPECT_EQ(log.Count(LogKind::Warning), 1);
    EXPECT_EQ(mine.Get(), seen);
    EXPECT_EQ(log.Count(LogKind::Warning), 1);
}

TEST(SecuredValueTest, EveryGuardedValueOfTheRecordIsChecked) {
    // The values set below differ from the defaults where they can, so a repair that fell back to
    // a default would show at the end.
    UserStats stats = UserStats::Default();
    stats.Wallet().SetGold(321);
    stats.Progress().SetWeaponProgress(4, 3);
    stats.Buff().AddStack(200, 2);
    stats.Extra().SetPoisonUtils(77);
    const UserStats_Secured* records[] = {&stats.Progress(), &stats.Wallet(), &stats.Buff(),
                                          &stats.Extra()};
    std::size_t cells = 0;
    for (const UserStats_Secured* record : records) {
        for (SecuredCell* cell : record->GuardedCells()) {
            ++cells;
            // One capture for each cell, so its count starts at zero.
            LogCapture log;
            cell->RawWordsForTesting()[0] ^= 0x10;
            // The first check finds and repairs the one damaged cell; the second must find none.
            EXPECT_EQ(record->VerifyGuarded(), 1) << cell->label();
            EXPECT_EQ(record->VerifyGuarded(), 0) << cell->label();
            EXPECT_EQ(log.Count(LogKind::Warning), 1);
        }
    }
    // Cells of progress, wallet, buff and extra, in that order. Guarding another value changes
    // this sum.
    EXPECT_EQ(cells, 3u + 1u + 2u + 4u);
    EXPECT_EQ(stats.Wallet().Gold(), 321);
    // SetWeaponProgress(4, 3) takes the enhance level first and the grade second.
    EXPECT_EQ(stats.Progress().WeaponGrade(), 3);
    EXPECT_EQ(stats.Progress().WeaponEnhance(), 4);
    EXPECT_EQ(stats.Buff().Multiply(), 200);
    EXPECT_EQ(stats.Extra().PoisonUtils(), 77);
    EXPECT_TRUE(stats.Extra().Music());
}

TEST(TamperCheckTest, SetupWatchesTheFourGuardedSubRecords) {
    const std::size_t before = TamperCheck::WatchedCount();
    {
        UserStats stats = UserStats::Default();
        EXPECT_FALSE(TamperCheck::IsWatched(stats.Wallet()));
        stats.Setup();
        EXPECT_TRUE(TamperCheck::IsWatched(stats.Progress()));
        EXPECT_TRUE(TamperCheck::IsWatched(stats.Wallet()));
        EXPECT_TRUE(TamperCheck::IsWatched(stats.Buff()));
        EXPECT_TRUE(TamperCheck::IsWatched(stats.Extra()));
        EXPECT_FALSE(TamperCheck::IsWatched(stats.Purchase()));
        EXPECT_EQ(TamperCheck::WatchedCount(), before + 4);

        // A replaced sub-record is watched in its turn; the old one no longer.
        stats.SetWallet(std::make_unique<UserWallet>());
        EXPECT_TRUE(TamperCheck::IsWatched(stats.Wallet()));
        // The new wallet adds one watch and the old one gives its own up, so the total stands
        // still.
        EXPECT_EQ(TamperCheck::WatchedCount(), before + 4);

        LogCapture log;
        stats.Buff().GuardedCells()[1]->RawWordsForTesting()[2] ^= 1;
        stats.Extra().GuardedCells()[0]->RawWordsForTesting()[1] ^= 1;
        // Neither value was read since its word changed, so the scan itself has to find both.
        EXPECT_EQ(TamperCheck::ScanAll(), 2);
        EXPECT_EQ(TamperCheck::ScanAll(), 0);
        EXPECT_EQ(log.Count(LogKind::Warning), 2);
    }
    EXPECT_EQ(TamperCheck::WatchedCount(), before) << "destroyed records unwatch themselves";
}

}  // namespace
}  // namespace lanesmith
