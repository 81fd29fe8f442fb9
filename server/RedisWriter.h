#pragma once
// A thread of the Redis store's that makes score writes for the event loops on one
// connection of its own (RedisAsyncClient). The loops hand their writes over through one
// queue, so a turn of the writer sends all that came meanwhile in one write to Redis; the
// answers of one read go back to each loop in one batch. Few connections, each with many
// commands in flight, cost Redis far less than a connection per loop with a few each:
// Redis reads many commands at a time and wakes one reader for many replies.
#include <utility>  // before asio: its awaitable.hpp uses std::exchange without including it

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "RedisStore.h"

namespace lanesmith::server {

class RedisAsyncClient;

class RedisWriter {
public:
    // The reply's integer, or the error.
    using Done = std::function<void(std::exception_ptr, long long)>;

    RedisWriter(const RedisAddress& address, const LoadedScript& script);
    // Ends the thread; writes still waiting fail, unanswered.
    ~RedisWriter();
    RedisWriter(const RedisWriter&) = delete;
    RedisWriter& operator=(const RedisWriter&) = delete;

    // From any thread: runs `script` (which must outlive the writer) with `args`; `done`
    // runs on `loop` with the result. Answers to one loop come in the order of its calls.
    void Run(std::vector<std::string> args, const boost::asio::any_io_executor& loop, Done done);

private:
    struct Call {
        std::vector<std::string> args;
        boost::asio::any_io_executor loop;
        Done done;
        std::exception_ptr error = nullptr;
        long long result = 0;
    };
    struct LoopAnswers {
        boost::asio::any_io_executor loop;
        std::vector<Call> calls;
    };
    // On the thread: sends every call queued.
    void SendQueued();
    // On the thread: keeps an answer for its loop, to be sent with the others of this turn.
    void Answer(Call call);
    void DeliverAnswers();

    const LoadedScript& script_;
    boost::asio::io_context loop_{1};
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> keep_;
    std::unique_ptr<RedisAsyncClient> client_;  // lives and dies on the thread
    std::mutex queueMutex_;
    std::vector<Call> queued_;  // from the loops, not yet taken by the thread
    std::vector<LoopAnswers> answers_;  // the thread's own; one entry a loop
    bool delivering_ = false;
    std::thread thread_;
};

}  // namespace lanesmith::server
