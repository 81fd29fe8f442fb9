#pragma once
// Redis spoken on one event loop: hiredis's asynchronous API driven by Asio, without a
// thread of its own. Commands sent in one turn of the loop go out in one write (pipelined)
// and their replies come back on the loop, in order. A connection that breaks is replaced
// on the next command; a command whose connection broke before its reply came is sent once
// more on a new one before it fails, as the blocking calls of the store do. A connection on
// which commands wait with no reply for `timeout` (a Redis that hangs) is dropped: its
// waiting commands fail at once, without being sent again, and the next command connects
// anew.
#include <utility>  // before asio: its awaitable.hpp uses std::exchange without including it

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/steady_timer.hpp>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "RedisStore.h"

struct redisAsyncContext;
struct redisReply;

namespace lanesmith::server {

class RedisAsyncClient {
public:
    // The reply, or null and why there is none (an error reply comes as the reason).
    using Callback = std::function<void(const redisReply* reply, const std::string& error)>;

    RedisAsyncClient(boost::asio::any_io_executor loop, RedisAddress address,
                     std::chrono::milliseconds timeout = kRedisCommandTimeout);
    // On the loop's thread, or once the loop has stopped: commands still waiting hear that
    // the client closed.
    ~RedisAsyncClient();
    RedisAsyncClient(const RedisAsyncClient&) = delete;
    RedisAsyncClient& operator=(const RedisAsyncClient&) = delete;

    // On the loop's thread. `done` runs on it too, possibly before this returns.
    void Command(std::vector<std::string> args, Callback done);
    // EVALSHA of `script` (which must outlive the call) with `args` (the key count, keys and
    // values); a Redis that does not know the digest gets the text once (EVAL).
    void Script(const LoadedScript& script, std::vector<std::string> args, Callback done);

    struct Link;
    struct Pending;

private:
    std::shared_ptr<Link> Connect(std::string& error);
    void Send(std::unique_ptr<Pending> pending);
    static void OnReply(redisAsyncContext* context, void* reply, void* privdata);
    // The wait for a reply to the oldest command: armed while commands wait.
    void WatchReplies();

    using Clock = std::chrono::steady_clock;
    boost::asio::any_io_executor loop_;
    RedisAddress address_;
    const std::chrono::milliseconds timeout_;
    std::shared_ptr<Link> link_;
    bool closing_ = false;
    int waiting_ = 0;           // commands sent whose callback has not run yet
    Clock::time_point heard_;   // the last reply, or when the first waiting command went out
    boost::asio::steady_timer watch_;
    bool watching_ = false;
    std::vector<const char*> argv_;  // scratch for Send, kept to spare allocations
    std::vector<std::size_t> lengths_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // for the watch's handler
};

}  // namespace lanesmith::server
