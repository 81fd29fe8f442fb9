// Live queries as event streams: the first result at once, every change after it, streams
// that hang up, several instances on one Redis, and the caps on open streams.
#include <gtest/gtest.h>

#include <thread>

#include "ServerTestSupport.h"

namespace lanesmith::testing {
namespace {

using Strings = std::vector<std::string>;
const std::string kTop3 = "orderBy=max_dps&limitToLast=3";

class LiveStreamTest : public ::testing::TestWithParam<const char*> {
protected:
    StoreUnderTest store{GetParam()};
};

TEST_P(LiveStreamTest, AStreamGetsTheResultAtOnceThenEachChange) {
    ServerProcess server(store.option());
    Api api(server.url());
    Account ann = api.SignUp("ann"), bob = api.SignUp("bob");
    ASSERT_EQ(api.Write(ann, "max_dps", "10"), 200);

    EventStream stream(server.port(), kTop3);
    const std::string head = stream.Head();
    EXPECT_NE(head.find("HTTP/1.1 200"), std::string::npos) << head;
    EXPECT_NE(head.find("Content-Type: text/event-stream"), std::string::npos) << head;
    EXPECT_EQ(Places(stream.NextData().value_or(""), "max_dps"), Strings{ann.uid + ":10"});

    ASSERT_EQ(api.Write(bob, "max_dps", "20"), 200);
    EXPECT_EQ(Places(stream.NextData().value_or(""), "max_dps"),
              (Strings{ann.uid + ":10", bob.uid + ":20"}));
    // A write that changes nothing (a lower score) sends nothing; the next real change does.
    ASSERT_EQ(api.Write(bob, "max_dps", "5"), 200);
    ASSERT_EQ(api.Write(ann, "name", R"("ann")"), 200);
    const auto named = stream.NextData().value_or("");
    EXPECT_NE(named.find(R"("name":"ann")"), std::string::npos) << named;
    EXPECT_EQ(Places(named, "max_dps"), (Strings{ann.uid + ":10", bob.uid + ":20"}));
}

// Streams spread over several event loops, on two queries: each loop hands every change
// of its own streams' query to each of them, and only that query's.
TEST_P(LiveStreamTest, StreamsOnEveryLoopHearEachChangeOfTheirOwnQuery) {
    ServerProcess server(store.option(), {"--threads", "3"});
    Api api(server.url());
    Account ann = api.SignUp("ann"), bob = api.SignUp("bob");
    std::vector<std::unique_ptr<EventStream>> top1, top3;
    for (int i = 0; i < 4; ++i) {  // new connections go to the loops in turn
        top1.push_back(std::make_unique<EventStream>(server.port(), "orderBy=max_dps&limitToLast=1"));
        top3.push_back(std::make_unique<EventStream>(server.port(), kTop3));
    }
    for (auto* streams : {&top1, &top3})
        for (auto& stream : *streams) ASSERT_EQ(stream->NextData(), "[]");

    ASSERT_EQ(api.Write(ann, "max_dps", "10"), 200);
    for (auto* streams : {&top1, &top3})
        for (auto& stream : *streams)
            EXPECT_EQ(Places(stream->NextData().value_or(""), "max_dps"), Strings{ann.uid + ":10"});
    // Lower than ann's: only the top 3 change.
    ASSERT_EQ(api.Write(bob, "max_dps", "4"), 200);
    for (auto& stream : top3)
        EXPECT_EQ(Places(stream->NextData().value_or(""), "max_dps"),
                  (Strings{bob.uid + ":4", ann.uid + ":10"}));
    ASSERT_EQ(api.Write(bob, "max_dps", "12"), 200);
    for (auto& stream : top1)
        EXPECT_EQ(Places(stream->NextData().value_or(""), "max_dps"), Strings{bob.uid + ":12"});
    for (auto& stream : top3)
        EXPECT_EQ(Places(stream->NextData().value_or(""), "max_dps"),
                  (Strings{ann.uid + ":10", bob.uid + ":12"}));
}

TEST_P(LiveStreamTest, ADroppedStreamDoesNotTripTheNextWrite) {
    ServerProcess server(store.option());
    Api api(server.url());
    Account ann = api.SignUp("ann");
    auto kept = std::make_unique<EventStream>(server.port(), kTop3);
    auto dropped = std::make_unique<EventStream>(server.port(), kTop3);
    ASSERT_TRUE(kept->NextData());
    ASSERT_TRUE(dropped->NextData());
    dropped->Drop();

    for (const char* score : {"1", "2", "3"}) {
        ASSERT_EQ(api.Write(ann, "max_dps", score), 200);
        EXPECT_EQ(Places(kept->NextData().value_or(""), "max_dps"), Strings{ann.uid + ":" + score});
    }
    // The server is still whole: a new stream opens and hears the latest.
    EventStream late(server.port(), kTop3);
    EXPECT_EQ(Places(late.NextData().value_or(""), "max_dps"), Strings{ann.uid + ":3"});
}

TEST_P(LiveStreamTest, AnIdleStreamHearsKeepAliveComments) {
    ServerProcess server(store.option(), {"--keep-alive", "0.2"});
    EventStream stream(server.port(), kTop3);
    ASSERT_EQ(stream.NextData(), "[]");
    EXPECT_EQ(stream.Next(), ": keep-alive");
}

TEST_P(LiveStreamTest, OneAddressHoldsOnlyItsShareOfStreams) {
    ServerProcess server(store.option(), {"--max-streams-per-address", "2"});
    EventStream first(server.port(), kTop3), second(server.port(), kTop3);
    ASSERT_TRUE(first.NextData());
    ASSERT_TRUE(second.NextData());
    {
        EventStream third(server.port(), kTop3);
        EXPECT_NE(third.Head().find("HTTP/1.1 429"), std::string::npos);
    }
    second.Drop();
    // The place frees once the server has seen the hang-up.
    bool opened = false;
    for (int i = 0; i < 100 && !opened; ++i) {
        EventStream again(server.port(), kTop3);
        opened = again.Head().find("HTTP/1.1 200") != std::string::npos;
        if (!opened) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(opened);
}

TEST_P(LiveStreamTest, StoppingTheServerEndsOpenStreams) {
    ServerProcess server(store.option());
    EventStream stream(server.port(), kTop3);
    ASSERT_TRUE(stream.NextData());
    EXPECT_EQ(server.Stop(), 0);
    EXPECT_TRUE(stream.Closed());
}

LANESMITH_ON_BOTH_STORES(LiveStreamTest);

TEST(LiveStreamOnRedisTest, AWriteThroughOneInstanceReachesAStreamOnAnother) {
    RedisProcess redis;
    ServerProcess east(redis.url()), west(redis.url());
    Api api(east.url());
    Account ann = api.SignUp("ann");
    EventStream stream(west.port(), kTop3);
    ASSERT_EQ(stream.NextData(), "[]");
    Api westApi(west.url());
    ASSERT_EQ(westApi.Get("/db/qf_lb?" + kTop3).body, "[]");

    ASSERT_EQ(api.Write(ann, "max_dps", "77"), 200);
    EXPECT_EQ(Places(stream.NextData().value_or(""), "max_dps"), Strings{ann.uid + ":77"});
    // Its plain reads, answered from memory, heard of the change as well.
    EXPECT_EQ(Places(westApi.Get("/db/qf_lb?" + kTop3).body, "max_dps"), Strings{ann.uid + ":77"});
    // The account is shared as well: the other instance signs the same player in.
    EXPECT_EQ(westApi.Post("/auth/signin", {{"id_token", ann.accessToken}}).status, 200);
}

TEST(LiveStreamOnRedisTest, WhileRedisIsAwayRequestsFailClearlyAndThenRecover) {
    RedisProcess redis;
    ServerProcess server(redis.url());
    Api api(server.url());
    Account ann = api.SignUp("ann");
    EventStream stream(server.port(), kTop3);
    ASSERT_EQ(stream.NextData(), "[]");

    redis.Stop();
    EXPECT_EQ(api.Write(ann, "max_dps", "5"), 503);
    const auto login = api.Orvo(
        "/orvo/login", {{"username", "ann"}, {"password", ann.password}, {"code", "lanesmith"}});
    EXPECT_EQ(login.state, 0);
    EXPECT_EQ(login.msg, "Server error, please try again later");
    EXPECT_EQ(api.Get("/orvo/ping").body, "1");  // the server itself is still there

    redis.Start();
    ASSERT_TRUE(redis.running());
    Account bob = api.SignUp("bob");
    ASSERT_EQ(api.Write(bob, "max_dps", "8"), 200);
    // The stream lived through it and hears the new result.
    EXPECT_EQ(Places(stream.NextData().value_or(""), "max_dps"), Strings{bob.uid + ":8"});
}

TEST(LiveStreamOnRedisTest, AfterRedisRestartsTheFirstRequestsAndStreamsAreServed) {
    RedisProcess redis;
    ServerProcess server(redis.url());
    Api api(server.url());
    Account ann = api.SignUp("ann");
    ASSERT_EQ(api.Write(ann, "max_dps", "5"), 200);
    // Several pooled connections, all of which the restart leaves stale.
    std::vector<std::thread> readers;
    for (int i = 0; i < 4; ++i)
        readers.emplace_back([&] { Api(server.url()).Get("/db/qf_lb?orderBy=max_dps&limitToLast=3"); });
    for (auto& reader : readers) reader.join();

    auto restartRedis = [&] {
        redis.Stop();
        redis.Start();
        ASSERT_TRUE(redis.running());
    };
    restartRedis();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(api.Get("/db/qf_lb?orderBy=max_dps&limitToLast=3").status, 200) << i;
    EXPECT_EQ(api.Orvo("/orvo/register",
                       {{"username", "bob"}, {"password", "secret-1"}, {"email", "b@x.org"}})
                  .state,
              1);
    // A stream's first read is a store call like any other.
    restartRedis();
    EventStream stream(server.port(), kTop3);
    EXPECT_TRUE(stream.NextData(3).has_value());
}

}  // namespace
}  // namespace lanesmith::testing
