// Redis on an event loop: pipelined commands answered in order, error replies told apart
// from lost connections, a Redis that restarts under the client, and one that hangs.
#include <gtest/gtest.h>
#include <hiredis/hiredis.h>

#include <boost/asio/io_context.hpp>
#include <thread>

#include "RedisAsyncClient.h"
#include "support/ServerProcess.h"

namespace lanesmith::server {
namespace {

struct Answer {
    bool replied = false;
    long long integer = 0;
    std::string text, error;
};

class RedisAsyncClientTest : public ::testing::Test {
protected:
    // Sends each command, runs the loop until every answer is in.
    std::vector<Answer> Run(RedisAsyncClient& client,
                            const std::vector<std::vector<std::string>>& commands) {
        return Run(client, io, commands);
    }
    std::vector<Answer> Run(RedisAsyncClient& client, boost::asio::io_context& loop,
                            const std::vector<std::vector<std::string>>& commands) {
        std::vector<Answer> answers(commands.size());
        std::size_t pending = commands.size();
        for (std::size_t i = 0; i < commands.size(); ++i)
            client.Command(commands[i], [&, i](const redisReply* reply, const std::string& error) {
                Answer& a = answers[i];
                a.replied = reply != nullptr;
                a.error = error;
                if (reply && reply->type == REDIS_REPLY_INTEGER) a.integer = reply->integer;
                if (reply && reply->type == REDIS_REPLY_STRING) a.text.assign(reply->str, reply->len);
                if (reply && reply->type == REDIS_REPLY_STATUS) a.text.assign(reply->str, reply->len);
                if (--pending == 0) loop.stop();
            });
        if (pending > 0) {
            loop.restart();
            loop.run_for(std::chrono::seconds(10));
        }
        return answers;
    }

    // Starts Redis again and waits, on a client of its own, until it has read its file back
    // (until then it answers LOADING).
    void RestartRedis() {
        redis.Stop();
        RestartAfterStop();
    }
    // The probe has a loop of its own, so that the client under test hears nothing of it.
    void RestartAfterStop() {
        redis.Start();
        ASSERT_TRUE(redis.running()) << "redis-server did not start again on its port";
        boost::asio::io_context probeLoop;
        RedisAsyncClient probe(probeLoop.get_executor(), RedisAddress::Parse(redis.url()));
        for (int i = 0; i < 200 && !Run(probe, probeLoop, {{"PING"}})[0].replied; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

    testing::RedisProcess redis;
    boost::asio::io_context io;
    RedisAsyncClient client{io.get_executor(), RedisAddress::Parse(redis.url())};
};

TEST_F(RedisAsyncClientTest, PipelinedCommandsAreAnsweredInOrder) {
    std::vector<std::vector<std::string>> commands;
    for (int i = 0; i < 200; ++i) commands.push_back({"INCR", "lanesmith:test:counter"});
    const auto answers = Run(client, commands);
    for (int i = 0; i < 200; ++i) {
        ASSERT_TRUE(answers[static_cast<std::size_t>(i)].replied) << answers[i].error;
        EXPECT_EQ(answers[static_cast<std::size_t>(i)].integer, i + 1);
    }
}

TEST_F(RedisAsyncClientTest, AnErrorReplyFailsOnlyItsCommand) {
    const auto answers = Run(client, {{"SET", "lanesmith:test:name", "ann"},
                                      {"INCR", "lanesmith:test:name"},
                                      {"GET", "lanesmith:test:name"}});
    EXPECT_TRUE(answers[0].replied);
    EXPECT_FALSE(answers[1].replied);
    EXPECT_NE(answers[1].error.find("redis: ERR"), std::string::npos) << answers[1].error;
    EXPECT_EQ(answers[2].text, "ann");
}

TEST_F(RedisAsyncClientTest, ARestartedRedisIsReachedAgainWithoutAFailedCommand) {
    ASSERT_TRUE(Run(client, {{"PING"}})[0].replied);
    // The client's connection now leads nowhere, and it does not know yet: the command
    // sent on it is lost, and sent once more on a new connection.
    RestartRedis();
    const auto after = Run(client, {{"SET", "lanesmith:test:k", "v"}, {"GET", "lanesmith:test:k"}});
    EXPECT_TRUE(after[0].replied) << after[0].error;
    EXPECT_EQ(after[1].text, "v") << after[1].error;
}

TEST_F(RedisAsyncClientTest, WhileRedisIsAwayCommandsFailClearlyThenWorkWhenItIsBack) {
    ASSERT_TRUE(Run(client, {{"PING"}})[0].replied);
    redis.Stop();
    const auto away = Run(client, {{"PING"}});
    EXPECT_FALSE(away[0].replied);
    EXPECT_EQ(away[0].error.rfind("redis: ", 0), 0u) << away[0].error;
    RestartAfterStop();
    const auto back = Run(client, {{"PING"}});
    EXPECT_TRUE(back[0].replied) << back[0].error;
}

TEST_F(RedisAsyncClientTest, CommandsWaitingOnAHungRedisFailAfterTheTimeLimitThenItIsReachedAgain) {
    RedisAsyncClient quick(io.get_executor(), RedisAddress::Parse(redis.url()),
                           std::chrono::milliseconds(300));
    ASSERT_TRUE(Run(quick, {{"PING"}})[0].replied);
    redis.Pause();  // the connection stays open; nothing answers on it
    const auto hung = Run(quick, {{"INCR", "lanesmith:test:n"}, {"INCR", "lanesmith:test:n"}});
    for (const Answer& answer : hung) {
        EXPECT_FALSE(answer.replied);
        EXPECT_NE(answer.error.find("no reply within 300 ms"), std::string::npos) << answer.error;
    }
    redis.Resume();
    const auto back = Run(quick, {{"PING"}});
    EXPECT_TRUE(back[0].replied) << back[0].error;
}

}  // namespace
}  // namespace lanesmith::server
