// The server's caches in memory: board results that must never outlive a change of the
// records, and database credentials that must never outlive their expiry.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "BoardResults.h"
#include "TokenCache.h"

namespace lanesmith::server {
namespace {

// The board tests follow one protocol: take Generation() before a read, hand it to Remember()
// along with the result, and ask Fresh(), which answers null once Invalidate() has moved past that
// generation. The token tests pass the time in as a plain number, so expiry is checked to the
// millisecond without waiting. Every test builds its own caches, so no result carries over.
const BoardQuery kTop5{Field::MaxDps, 5};

std::shared_ptr<const std::string> Text(std::string text) {
    return std::make_shared<const std::string>(std::move(text));
}

TEST(BoardResultsTest, AResultIsServedOnlyUntilTheNextChange) {
    BoardResults results;
    EXPECT_EQ(results.Fresh(kTop5), nullptr);
    results.Remember(kTop5, results.Generation(), Text("[1]"));
    ASSERT_NE(results.Fresh(kTop5), nullptr);
    EXPECT_EQ(*results.Fresh(kTop5), "[1]");
    EXPECT_EQ(results.Fresh(BoardQuery{Field::MaxDps, 6}), nullptr);  // another limit
    EXPECT_EQ(results.Fresh(BoardQuery{Field::EarnGold, 5}), nullptr);  // another field

    results.Invalidate();
    EXPECT_EQ(results.Fresh(kTop5), nullptr);  // this thread's own copy is stale too
}

TEST(BoardResultsTest, AReadBegunBeforeAChangeIsNeverServed) {
    BoardResults results;
    // Taken before the read starts: a generation taken after the change would pass old records off
    // as current.
    const auto before = results.Generation();
    results.Invalidate();  // a write lands while the read is under way
    results.Remember(kTop5, before, Text("[old]"));
    EXPECT_EQ(results.Fresh(kTop5), nullptr);

    results.Remember(kTop5, results.Generation(), Text("[new]"));
    results.Remember(kTop5, before, Text("[old]"));  // a slow read ending late keeps out
    ASSERT_NE(results.Fresh(kTop5), nullptr);
    EXPECT_EQ(*results.Fresh(kTop5), "[new]");
}

TEST(BoardResultsTest, AChangeOnOneThreadStalesTheCopiesOfEveryOther) {
    BoardResults results;
    results.Remember(kTop5, results.Generation(), Text("[1]"));
    std::shared_ptr<const std::string> seenBefore, seenAfter;
    bool changed = false;
    std::mutex mutex;
    std::condition_variable wake;
    std::thread reader([&] {
        seenBefore = results.Fresh(kTop5);  // copied into this thread's own results
        std::unique_lock lock(mutex);
        wake.wait(lock, [&] { return changed; });
        seenAfter = results.Fresh(kTop5);
    });
    {
        // Gives the reader time to take its first copy, since seenBefore has to be a hit from
        // before the change.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // Invalidated before the flag is raised, so a reader that sees `changed` is sure to ask
        // after the change. The flag is set under the mutex so that the wake-up cannot fall
        // between the reader's check and its wait.
        results.Invalidate();
        std::lock_guard lock(mutex);
        changed = true;
    }
    wake.notify_all();
    reader.join();
    EXPECT_NE(seenBefore, nullptr);
    EXPECT_EQ(seenAfter, nullptr);
}

TEST(BoardResultsTest, TwoInstancesDoNotShareResults) {
    auto first = std::make_unique<BoardResults>();
    first->Remember(kTop5, first->Generation(), Text("[first]"));
    ASSERT_NE(first->Fresh(kTop5), nullptr);
    BoardResults second;
    EXPECT_EQ(second.Fresh(kTop5), nullptr);
    // The same query on purpose: if a thread's own copies were told apart by query alone, this one
    // would replace the first instance's and the last check would read "[second]".
    second.Remember(kTop5, second.Generation(), Text("[second]"));
    ASSERT_NE(first->Fresh(kTop5), nullptr);
    EXPECT_EQ(*first->Fresh(kTop5), "[first]");
}

TEST(TokenCacheTest, AnEntryServesUntilItsExpiryOrTheLongestHoldWhicheverComesFirst) {
    struct Case {
        const char* what;
        UnixMillis expiresIn;
        UnixMillis askedAfter;
        bool found;
    };
    // The hold is 60 s and both limits are exclusive: a token good for 3600000 ms is found at
    // 59999 and gone at 60000, while one good for 30000 ms is gone at 30000, long before the hold
    // ends.
    const Case cases[] = {
        {"well before its expiry", 30000, 1000, true},
        {"at its expiry", 30000, 30000, false},
        {"after its expiry", 30000, 30001, false},
        {"a long-lived token within the hold", 3600000, 59999, true},
        {"a long-lived token past the hold", 3600000, 60000, false},
        {"a token that had already expired", 0, 0, false},
    };
    for (const Case& c : cases) {
        TokenCache cache(std::chrono::seconds(60));
        const UnixMillis now = 1000000;
        cache.Remember("hash", FoundToken{Uid{7}, now + c.expiresIn}, now);
        const auto found = cache.Find("hash", now + c.askedAfter);
        EXPECT_EQ(found.has_value(), c.found) << c.what;
        if (found) {
            EXPECT_EQ(*found, Uid{7}) << c.what;
        }
        EXPECT_FALSE(cache.Find("other", now + c.askedAfter)) << c.what;
    }
}

TEST(TokenCacheTest, AFullCacheStillKeepsTheNewestToken) {
    // Room for 4 with ten unexpired tokens put in, so space must be made. Only the last one is
    // checked; which older ones give way is left open.
    TokenCache cache(std::chrono::seconds(60), 4);
    const UnixMillis now = 1000000;
    for (int i = 0; i < 10; ++i)
        cache.Remember("hash" + std::to_string(i), FoundToken{Uid{i}, now + 5000}, now);
    EXPECT_EQ(cache.Find("hash9", now), Uid{9});
}

}  // namespace
}  // namespace lanesmith::server
