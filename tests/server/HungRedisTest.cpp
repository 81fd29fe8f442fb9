// A Redis that stops answering while its connections stay open (stopped with SIGSTOP, as a
// hung or overloaded Redis looks to its clients): score writes fail with the usual
// store error within the command time limit, and work again once Redis goes on.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "RedisStore.h"
#include "ServerTestSupport.h"

namespace lanesmith::testing {
namespace {

using Clock = std::chrono::steady_clock;

TEST(HungRedisTest, WritesWaitingOnAStoppedRedisFailInTimeAndWritesResumeWhenItGoesOn) {
    RedisProcess redis;
    ServerProcess server(redis.url());
    std::vector<Account> players;
    for (const char* name : {"ann", "bob", "cat"}) {
        Api api(server.url());
        players.push_back(api.SignUp(name));
        ASSERT_EQ(api.Write(players.back(), "max_dps", "5"), 200);  // its credential is known
    }

    redis.Pause();
    // Several at once, on connections of their own: every waiting write fails, not only
    // the first.
    std::vector<int> statuses(players.size());
    std::vector<Clock::duration> waited(players.size());
    std::vector<std::thread> writers;
    for (std::size_t i = 0; i < players.size(); ++i)
        writers.emplace_back([&, i] {
            const auto start = Clock::now();
            statuses[i] = Api(server.url()).Write(players[i], "max_dps", "6");
            waited[i] = Clock::now() - start;
        });
    for (auto& writer : writers) writer.join();
    for (std::size_t i = 0; i < players.size(); ++i) {
        EXPECT_EQ(statuses[i], 503) << players[i].name;
        // The time limit, with room for a loaded machine; never the client's own 10 s.
        EXPECT_LT(waited[i], server::kRedisCommandTimeout + std::chrono::seconds(3))
            << players[i].name;
    }

    redis.Resume();
    Api api(server.url());
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < players.size(); ++i) {
        const std::string best = std::to_string(7 + i);
        EXPECT_EQ(api.Write(players[i], "max_dps", best), 200) << players[i].name;
        expected.push_back(players[i].uid + ":" + best);
    }
    EXPECT_EQ(Places(api.Get("/db/qf_lb?orderBy=max_dps&limitToLast=3").body, "max_dps"),
              expected);
}

}  // namespace
}  // namespace lanesmith::testing
