#pragma once
// Redis spoken on one event loop: hiredis's asynchronous API driven by Asio, without a
// thread of its own. Commands sent in one turn of the loop go out in one write (pipelined)
// and their replies come back on the loop, in order. A connection that breaks is replaced
// on the next command; a command whose connection broke before its reply came is sent once
// more on a new one before it fails, as the blocking calls of the store do.
#include <utility>  // before asio: its awaitable.hpp uses std::exchange without including it

#include <boost/asio/any_io_executor.hpp>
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

    RedisAsyncClient(boost::asio::any_io_executor loop, RedisAddress address);
    // On the loop's thread, or once the loop has stopped: commands still waiting hear that
    // the client closed.
    ~RedisAsyncClient();
    RedisAsyncClient(const RedisAsyncClient&) = delete;
    RedisAsyncClient& operator=(const RedisAsyncClient&) = delete;

    // On the loop's thread. `done` runs on it too, possibly before this returns.
    void Command(std::vector<std::string> args, Callback done);

    struct Link;
    struct Pending;

private:
    std::shared_ptr<Link> Connect(std::string& error);
    void Send(std::unique_ptr<Pending> pending);
    static void OnReply(redisAsyncContext* context, void* reply, void* privdata);

    boost::asio::any_io_executor loop_;
    RedisAddress address_;
    std::shared_ptr<Link> link_;
    bool closing_ = false;
};

}  // namespace lanesmith::server
