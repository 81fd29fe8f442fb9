#pragma once
// HTTP/1.1 with keep-alive over the server's event loops; each connection is one coroutine
// on the loop that accepted it, for its whole life, so its steps need no lock, and
// thousands of open streams cost memory only. A request's line and headers, its body and the time it
// may take to arrive are capped; a client that sends too slowly is dropped. A live query
// turns its connection into a stream of server-sent events (chunked): the first event at
// once, a new one on every change of the result, a keep-alive comment when idle.
#include <utility>  // before asio: its awaitable.hpp uses std::exchange without including it

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_set>
#include <vector>

#include "HttpTypes.h"

namespace lanesmith::server {

class EventLoops;
class LiveQueries;

struct HttpLimits {
    std::size_t headerBytes = 8 * 1024;  // request line and headers together
    std::size_t bodyBytes = 64 * 1024;
    std::chrono::milliseconds readTimeout{15000};  // for a whole request, and idle keep-alive
    std::chrono::milliseconds writeTimeout{15000};
    std::chrono::milliseconds keepAliveInterval{15000};  // comment on an idle stream
    bool trustForwardedFor = false;  // behind a reverse proxy: the client is its last hop
    // Open connections in all and from one address (0: no cap). The address cap is not
    // applied behind a proxy, where every connection comes from the proxy.
    std::size_t maxConnections = 0;
    std::size_t maxConnectionsPerAddress = 0;
    // A stream whose reader leaves more than this unread in the send queue is ended.
    std::size_t streamUnsentBytes = 256 * 1024;
};

class HttpServer {
public:
    HttpServer(EventLoops& loops, HttpLimits limits, RequestHandler& handler, LiveQueries& live);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds and listens (port 0 picks a free one); the bound address. Throws on failure.
    boost::asio::ip::tcp::endpoint Listen(const boost::asio::ip::tcp::endpoint& where);
    void Start();
    // Stops accepting and closes every connection; a stream ends its body first.
    void Stop();
    std::size_t OpenConnections();

    class Connection;

private:
    // The streams of one loop and the timer that looks after them; touched only there.
    struct LoopStreams {
        explicit LoopStreams(boost::asio::io_context& io) : timer(io) {}
        boost::asio::steady_timer timer;
        std::unordered_set<Connection*> streams;
    };
    // Makes room for a new connection from `address` by closing the oldest idle keep-alive
    // connection (of that address when it is at its cap); false when none is idle.
    bool Admit(const std::string& address);
    void LogRefusal(const std::string& why);
    void Forget(Connection* connection);
    std::chrono::milliseconds SweepPeriod() const;
    void Sweep(LoopStreams& loop);

    EventLoops& loops_;
    HttpLimits limits_;
    RequestHandler& handler_;
    LiveQueries& live_;
    boost::asio::ip::tcp::acceptor acceptor_;
    std::vector<std::unique_ptr<LoopStreams>> loopStreams_;
    std::mutex mutex_;
    bool stopping_ = false;
    std::map<Connection*, std::weak_ptr<Connection>> connections_;
    std::map<std::string, std::size_t> perAddress_;
    std::chrono::steady_clock::time_point lastRefusalLog_{};
    int refusedSinceLog_ = 0;
};

}  // namespace lanesmith::server
