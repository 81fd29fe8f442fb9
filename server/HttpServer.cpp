#include "HttpServer.h"

#include <linux/sockios.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <algorithm>
#include <array>
#include <cstdio>
#include <atomic>
#include <cctype>
#include <cerrno>

#include "EventLoops.h"
#include "JsonText.h"
#include "LiveQueries.h"
#include "ServerLog.h"

namespace lanesmith::server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using asio::awaitable;
using tcp = asio::ip::tcp;
using boost::system::error_code;
using Clock = std::chrono::steady_clock;

namespace {

std::string_view View(beast::string_view text) {
    return {text.data(), text.size()};
}

// With this token a failed operation sets ec and resumes the coroutine normally instead of
// throwing, so ec must be tested wherever a failure matters.
auto WithError(error_code& ec) {
    return asio::redirect_error(asio::use_awaitable, ec);
}

// The last address of "X-Forwarded-For: client, proxy1, proxy2" is the one our proxy saw.
std::string LastForwarded(std::string_view header) {
    // Without a comma the whole header is used; "a, b" gives " b", which is then trimmed to "b".
    const auto comma = header.rfind(',');
    std::string_view last = comma == std::string_view::npos ? header : header.substr(comma + 1);
    while (!last.empty() && last.front() == ' ') last.remove_prefix(1);
    while (!last.empty() && last.back() == ' ') last.remove_suffix(1);
    return std::string(last);
}

// "http://host/orvo/ping?x" (the absolute form a proxy may send) → "/orvo/ping?x".
std::string_view OriginForm(std::string_view target) {
    const auto scheme = target.find("://");
    if (target.empty() || target.front() == '/' || scheme == std::string_view::npos)
        return target;
    for (char c : target.substr(0, scheme))
        if (!std::isalpha(static_cast<unsigned char>(c))) return target;
    const auto path = target.find_first_of("/?", scheme + 3);
    if (path == std::string_view::npos) return "/";
    if (target[path] == '?') return target.substr(path);  // no path: the query of "/"
    return target.substr(path);
}

}  // namespace

class HttpServer::Connection : public EventSink,
                               public std::enable_shared_from_this<HttpServer::Connection> {
public:
    Connection(tcp::socket socket, int loop, HttpServer& server)
        : server_(server), loop_(loop), stream_(std::move(socket)), wake_(stream_.get_executor()) {
        error_code ec;
        const auto remote = stream_.socket().remote_endpoint(ec);
        address_ = ec ? "unknown" : remote.address().to_string();
        // Every reply and event goes out whole in one write: waiting to fill a segment
        // would only delay it.
        stream_.socket().set_option(tcp::no_delay(true), ec);
        // A fresh connection waits for its first request from the moment it is accepted,
        // not from when its loop first gets to it.
        MarkIdle();
    }
    const std::string& address() const { return address_; }
    // Waiting for the first byte of a request, since when (for shedding the oldest first).
    bool idle() const { return idle_; }
    std::chrono::steady_clock::time_point idleSince() const {
        return std::chrono::steady_clock::time_point(
            std::chrono::steady_clock::duration(idleSince_.load()));
    }
    // Taken out of the idle set once chosen to be shed, so it is not chosen twice.
    bool TakeIdle() { return idle_.exchange(false); }

    // `self` keeps the connection alive for as long as the coroutine runs.
    awaitable<void> Run(std::shared_ptr<Connection> self);
    asio::any_io_executor executor() { return stream_.get_executor(); }

    // From any thread.
    void Close() {
        asio::post(stream_.get_executor(), [self = shared_from_this()] { self->CloseNow(); });
    }
    // On the connection's loop. A reader slower than the events gets only the newest.
    void Send(const std::shared_ptr<const EventChunk>& event) override {
        if (closing_ || !streaming_) return;
        if (!writing_)
            StartWrite(event);
        else if (!EndIfFarBehind())
            pending_ = event;
    }
    // On the connection's loop, now and then while it streams: ends a stream whose reader
    // stopped reading, and comments on one that has been quiet.
    void Sweep(Clock::time_point now) {
        if (closing_) return;
        if (writing_) {
            if (now - writeStarted_ > server_.limits_.writeTimeout) {
                error_code ignored;
                stream_.socket().close(ignored);
            }
            return;
        }
        // The time of the last write is kept to a sweep's precision, so an event costs no
        // clock reading.
        if (wroteSinceSweep_) {
            wroteSinceSweep_ = false;
            lastWrite_ = now;
        } else if (now - lastWrite_ >= server_.limits_.keepAliveInterval) {
            static const auto kKeepAlive = std::make_shared<const EventChunk>(": keep-alive\n\n");
            StartWrite(kKeepAlive);
        }
        if (!closing_) EndIfFarBehind();
    }

private:
    void CloseNow() {
        closing_ = true;
        if (streaming_) {
            wake_.cancel();  // the stream loop ends its body, then closes
            return;
        }
        // Forgotten before the peer can see the close, so that a peer that saw it is no
        // longer counted against the caps.
        server_.Forget(this);
        error_code ec;
        stream_.socket().shutdown(tcp::socket::shutdown_both, ec);
        stream_.socket().close(ec);
    }
    void MarkIdle() {
        idleSince_ = std::chrono::steady_clock::now().time_since_epoch().count();
        idle_ = true;
    }
    awaitable<bool> ReadRequest(http::request_parser<http::string_body>& parser);
    // `headOnly` (a HEAD request): the headers a GET would get, without the body.
    awaitable<void> WriteReply(const Reply& reply, unsigned version, bool keepAlive,
                               error_code& ec, bool headOnly = false);
    awaitable<void> Refuse(http::status status, std::string_view message);
    awaitable<void> Stream(const BoardQuery& board, const std::string& client, unsigned version);
    awaitable<bool> WriteStreamHead(unsigned version);
    awaitable<void> WatchHangUp(std::shared_ptr<Connection> self);
    void StartWrite(const std::shared_ptr<const EventChunk>& event);
    bool EndIfFarBehind();
    void Written(error_code ec);
    Request ToRequest(http::request<http::string_body>& message) const;

    HttpServer& server_;
    const int loop_;  // the index of the event loop the connection lives on
    beast::tcp_stream stream_;
    beast::flat_buffer buffer_;
    std::string address_;
    asio::steady_timer wake_;  // the stream waits on it; cancelled when it is to end
    // While streaming: the event whose write waits for the reader, and the newest one
    // waiting behind it.
    std::shared_ptr<const EventChunk> inFlight_, pending_;
    Clock::time_point writeStarted_, lastWrite_;
    bool writing_ = false;
    bool wroteSinceSweep_ = false;
    bool writeFailed_ = false;
    bool streaming_ = false;
    bool chunked_ = true;
    bool closing_ = false;
    bool fresh_ = true;  // no request read yet: idle since it was accepted
    std::atomic<bool> idle_{false};
    std::atomic<std::chrono::steady_clock::rep> idleSince_{0};
};

awaitable<void> HttpServer::Connection::Run(std::shared_ptr<Connection> /*self*/) {
    const HttpLimits& limits = server_.limits_;
    while (!closing_) {
        http::request_parser<http::string_body> parser;
        parser.header_limit(static_cast<std::uint32_t>(limits.headerBytes));
        parser.body_limit(limits.bodyBytes);
        if (!co_await ReadRequest(parser)) break;

        auto message = parser.release();
        const bool keepAlive = message.keep_alive();
        const unsigned version = message.version();
        const bool headOnly = message.method() == http::verb::head;
        Request request = ToRequest(message);
        const std::string client = request.clientAddress;
        Reply reply = co_await server_.handler_.Handle(std::move(request));
        if (closing_) break;
        if (reply.stream) {
            co_await Stream(*reply.stream, client, version);
            break;
        }
        error_code ec;
        co_await WriteReply(reply, version, keepAlive, ec, headOnly);
        if (ec || !keepAlive) break;
    }
    server_.Forget(this);  // before the close, as in CloseNow
    error_code ec;
    stream_.socket().shutdown(tcp::socket::shutdown_both, ec);
    stream_.socket().close(ec);
}

// False when the connection is to end (closed, too slow, too big, malformed).
awaitable<bool> HttpServer::Connection::ReadRequest(
    http::request_parser<http::string_body>& parser) {
    error_code ec;
    stream_.expires_after(server_.limits_.readTimeout);
    if (buffer_.size() == 0) {
        // Idle until the request's first byte: a connection that may be shed for a new one.
        // (A fresh one is idle already; marking it again could undo its being chosen.)
        if (!fresh_) MarkIdle();
        fresh_ = false;
        const std::size_t got =
            co_await stream_.async_read_some(buffer_.prepare(4096), WithError(ec));
        buffer_.commit(got);
        idle_ = false;
        if (ec) co_return false;  // closed, shed or timed out while idle: nothing to answer
    }
    co_await http::async_read_header(stream_, buffer_, parser, WithError(ec));
    if (!ec && parser.get()[http::field::expect] == "100-continue" && !parser.is_done()) {
        static const std::string kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
        co_await asio::async_write(stream_, asio::buffer(kContinue), WithError(ec));
    }
    if (!ec && !parser.is_done())
        co_await http::async_read(stream_, buffer_, parser, WithError(ec));
    stream_.expires_never();
    if (!ec) co_return true;
    if (ec == http::error::body_limit)
        co_await Refuse(http::status::payload_too_large, "the request body is larger than 64 KiB");
    else if (ec == http::error::header_limit)
        co_await Refuse(http::status::request_header_fields_too_large,
                        "the request line or headers are too large");
    else if (ec.category() == make_error_code(http::error::end_of_stream).category() &&
             ec != http::error::end_of_stream && ec != http::error::partial_message)
        co_await Refuse(http::status::bad_request, "malformed request");
    co_return false;
}

Request HttpServer::Connection::ToRequest(http::request<http::string_body>& message) const {
    Request request;
    // HEAD is answered as GET is, without the body (and never as a stream).
    const bool head = message.method() == http::verb::head;
    request.method = head ? "GET" : std::string(View(message.method_string()));
    const std::string_view target = OriginForm(View(message.target()));
    const auto question = target.find('?');
    request.path = std::string(target.substr(0, question));
    if (question != std::string_view::npos)
        request.query = std::string(target.substr(question + 1));
    request.body = std::move(message.body());
    request.authorization = std::string(View(message[http::field::authorization]));
    request.wantsEventStream =
        !head &&
        View(message[http::field::accept]).find("text/event-stream") != std::string_view::npos;
    request.clientAddress = address_;
    request.acceptEncoding = std::string(View(message[http::field::accept_encoding]));
    request.ifNoneMatch = std::string(View(message[http::field::if_none_match]));
    if (server_.limits_.trustForwardedFor) {
        const std::string forwarded = LastForwarded(View(message["X-Forwarded-For"]));
        if (!forwarded.empty()) request.clientAddress = forwarded;
    }
    return request;
}

awaitable<void> HttpServer::Connection::WriteReply(const Reply& reply, unsigned version,
                                                   bool keepAlive, error_code& ec, bool headOnly) {
    auto fill = [&](auto& response) {
        response.set(http::field::server, "lanesmith-server");
        response.set(http::field::content_type, reply.contentType);
        response.set(http::field::cache_control, "no-store");
        if (reply.retryAfterSeconds > 0)
            response.set(http::field::retry_after, std::to_string(reply.retryAfterSeconds));
        for (const auto& [name, value] : reply.headers) response.set(name, value);
        response.keep_alive(keepAlive);
    };
    const auto status = static_cast<http::status>(reply.status);
    stream_.expires_after(server_.limits_.writeTimeout);
    if (headOnly) {
        http::response<http::empty_body> response{status, version};
        fill(response);
        response.content_length(reply.body.size());
        co_await http::async_write(stream_, response, WithError(ec));
    } else {
        http::response<http::string_body> response{status, version};
        fill(response);
        response.body() = reply.body;
        response.prepare_payload();
        co_await http::async_write(stream_, response, WithError(ec));
    }
    stream_.expires_never();
}

// Answers a request that will not be read, then lets the rest of it drain for a moment, so
// that the client reads the answer instead of a reset connection.
awaitable<void> HttpServer::Connection::Refuse(http::status status, std::string_view message) {
    Reply reply{static_cast<int>(status), "application/json",
                ErrorBody(message), std::nullopt};
    error_code ec;
    co_await WriteReply(reply, 11, false, ec);
    if (ec) co_return;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ec);
    stream_.expires_after(std::chrono::seconds(1));
    char sink[16 * 1024];
    std::size_t drained = 0;
    while (!ec && drained < 1024 * 1024) {
        drained += co_await stream_.async_read_some(asio::buffer(sink), WithError(ec));
    }
    stream_.expires_never();
}

// A reader that stopped reading: what it left in the send queue only grows, so the stream
// ends rather than hold the memory until the kernel's buffer is full. Asked only when a
// write waits for the reader and at each sweep, not for every event. True when it ended.
bool HttpServer::Connection::EndIfFarBehind() {
    int unsent = 0;
    if (::ioctl(stream_.socket().native_handle(), SIOCOUTQ, &unsent) != 0 ||
        static_cast<std::size_t>(unsent) <= server_.limits_.streamUnsentBytes)
        return false;
    // Reset, not closed: a closed socket would keep the unsent bytes in the kernel until
    // its retries give up, and the reader is not reading them anyway.
    error_code ignored;
    stream_.socket().set_option(asio::socket_base::linger(true, 0), ignored);
    writeFailed_ = true;
    closing_ = true;
    pending_.reset();
    wake_.cancel();
    return true;
}

// One event as one chunk of the body, or to an HTTP/1.0 client the bare text. Most events
// fit the socket's buffer at once and are sent right here, with no handler to run later;
// only the rest of one that does not waits for the reader.
void HttpServer::Connection::StartWrite(const std::shared_ptr<const EventChunk>& event) {
    const std::string_view bytes = chunked_ ? event->Chunk() : event->Text();
    wroteSinceSweep_ = true;
    const ssize_t sent = ::send(stream_.socket().native_handle(), bytes.data(), bytes.size(),
                                MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent == static_cast<ssize_t>(bytes.size())) return;
    if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
        // Gone: the stream loop ends it (never here, in the middle of a fan-out).
        writeFailed_ = true;
        closing_ = true;
        wake_.cancel();
        return;
    }
    const std::size_t done = sent > 0 ? static_cast<std::size_t>(sent) : 0;
    writing_ = true;
    writeStarted_ = Clock::now();
    inFlight_ = event;
    asio::async_write(
        stream_.socket(), asio::buffer(bytes.substr(done)),
        [self = shared_from_this()](error_code ec, std::size_t) { self->Written(ec); });
}

void HttpServer::Connection::Written(error_code ec) {
    writing_ = false;
    inFlight_.reset();
    if (ec) {
        writeFailed_ = true;
        closing_ = true;
    }
    if (closing_) {
        wake_.cancel();
        return;
    }
    if (pending_) StartWrite(std::exchange(pending_, nullptr));
}

// The stream's status line and headers; false when the client is gone. An HTTP/1.0
// client knows no chunks: its body is the bytes up to the close.
awaitable<bool> HttpServer::Connection::WriteStreamHead(unsigned version) {
    chunked_ = version >= 11;
    http::response<http::empty_body> head{http::status::ok, chunked_ ? 11u : 10u};
    head.set(http::field::server, "lanesmith-server");
    head.set(http::field::content_type, "text/event-stream");
    head.set(http::field::cache_control, "no-cache");
    head.set("X-Accel-Buffering", "no");  // a proxy must pass events on at once
    head.keep_alive(false);
    head.chunked(chunked_);
    http::response_serializer<http::empty_body> serializer{head};
    error_code ec;
    stream_.expires_after(server_.limits_.writeTimeout);
    co_await http::async_write_header(stream_, serializer, WithError(ec));
    stream_.expires_never();
    if (ec) co_return false;
    // The kernel's own buffer stays small too, so an unread stream holds little memory.
    stream_.socket().set_option(
        asio::socket_base::send_buffer_size(static_cast<int>(server_.limits_.streamUnsentBytes)),
        ec);
    co_return true;
}

awaitable<void> HttpServer::Connection::Stream(const BoardQuery& board, const std::string& client,
                                               unsigned version) {
    LiveQueries& live = server_.live_;
    if (!live.ReserveStream(client)) {
        error_code ec;
        const Reply refusal{429, "application/json",
                            ErrorBody("too many open streams from this address"),
                            std::nullopt};
        co_await WriteReply(refusal, 11, false, ec);
        co_return;
    }
    struct Release {
        LiveQueries& live;
        const std::string& address;
        ~Release() { live.ReleaseStream(address); }
    } release{live, client};
    // Held for as long as the stream lasts: what the request needed is given back.
    buffer_.clear();
    buffer_.shrink_to_fit();
    if (!co_await WriteStreamHead(version)) co_return;

    // From here on, writes are started by the events (Send) and by the loop's sweep; this
    // coroutine only waits for the end.
    streaming_ = true;
    lastWrite_ = Clock::now();
    server_.loopStreams_[static_cast<std::size_t>(loop_)]->streams.insert(this);
    live.Add(board, this, loop_);
    struct Leave {
        Connection& c;
        BoardQuery board;
        ~Leave() {
            c.server_.live_.Remove(board, &c, c.loop_);
            c.server_.loopStreams_[static_cast<std::size_t>(c.loop_)]->streams.erase(&c);
        }
    } leave{*this, board};
    asio::co_spawn(stream_.get_executor(), WatchHangUp(shared_from_this()), asio::detached);

    while (!closing_ || writing_) {
        wake_.expires_at(Clock::time_point::max());
        error_code waited;
        co_await wake_.async_wait(WithError(waited));
    }
    if (!writeFailed_ && chunked_) {
        error_code ec;
        static constexpr char kLastChunk[] = "0\r\n\r\n";
        stream_.expires_after(std::chrono::seconds(1));
        co_await asio::async_write(stream_, asio::buffer(kLastChunk, 5), WithError(ec));
    }
    streaming_ = false;
}

// A stream's client sends nothing after its request; its end of the connection closing is
// the sign to stop.
awaitable<void> HttpServer::Connection::WatchHangUp(std::shared_ptr<Connection> /*self*/) {
    char ignored[512];
    error_code ec;
    while (!ec) co_await stream_.socket().async_read_some(asio::buffer(ignored), WithError(ec));
    // Received bytes are discarded, and only an error gets here. Cancelling wake_ lets Stream
    // notice at once instead of at the next keep-alive.
    closing_ = true;
    wake_.cancel();
}

HttpServer::HttpServer(EventLoops& loops, HttpLimits limits, RequestHandler& handler,
                       LiveQueries& live)
    : loops_(loops), limits_(limits), handler_(handler), live_(live), acceptor_(loops.Main()) {
    for (int i = 0; i < loops.size(); ++i)
        loopStreams_.push_back(std::make_unique<LoopStreams>(loops.At(i)));
}

// Often enough that a keep-alive comment or a stalled reader's end comes in good time.
std::chrono::milliseconds HttpServer::SweepPeriod() const {
    const auto shortest = std::min(limits_.keepAliveInterval, limits_.writeTimeout);
    return std::clamp(std::chrono::duration_cast<std::chrono::milliseconds>(shortest / 4),
                      std::chrono::milliseconds(10), std::chrono::milliseconds(1000));
}

void HttpServer::Sweep(LoopStreams& loop) {
    loop.timer.expires_after(SweepPeriod());
    loop.timer.async_wait([this, &loop](error_code ec) {
        if (ec) return;
        const auto now = Clock::now();
        for (Connection* connection : loop.streams) connection->Sweep(now);
        Sweep(loop);
    });
}

HttpServer::~HttpServer() = default;

tcp::endpoint HttpServer::Listen(const tcp::endpoint& where) {
    acceptor_.open(where.protocol());
    acceptor_.set_option(asio::socket_base::reuse_address(true));
    acceptor_.bind(where);
    acceptor_.listen(asio::socket_base::max_listen_connections);
    return acceptor_.local_endpoint();
}

void HttpServer::Start() {
    for (auto& loop : loopStreams_) asio::post(loop->timer.get_executor(), [this, &loop] { Sweep(*loop); });
    asio::co_spawn(
        acceptor_.get_executor(),
        [this]() -> awaitable<void> {
            for (;;) {
                error_code ec;
                const int loop = loops_.Next();
                tcp::socket socket =
                    co_await acceptor_.async_accept(loops_.At(loop), WithError(ec));
                if (ec == asio::error::operation_aborted || !acceptor_.is_open()) co_return;
                if (ec) {
                    // Out of descriptors, most likely: wait a moment rather than spin.
                    {
                        std::lock_guard lock(mutex_);
                        LogRefusal("accept: " + ec.message());
                    }
                    asio::steady_timer pause(acceptor_.get_executor(), std::chrono::milliseconds(100));
                    co_await pause.async_wait(WithError(ec));
                    continue;
                }
                auto connection = std::make_shared<Connection>(std::move(socket), loop, *this);
                {
                    std::lock_guard lock(mutex_);
                    if (stopping_) continue;
                    if (!Admit(connection->address())) continue;  // the socket closes with it
                    connections_[connection.get()] = connection;
                    ++perAddress_[connection->address()];
                }
                asio::co_spawn(connection->executor(), connection->Run(connection), asio::detached);
            }
        },
        asio::detached);
}

void HttpServer::Stop() {
    asio::post(acceptor_.get_executor(), [this] {
        error_code ec;
        acceptor_.close(ec);
    });
    // Strong references are gathered under the lock and keep each connection alive until Close has
    // posted its work. An entry whose connection is already being destroyed fails to lock and is
    // skipped.
    std::vector<std::shared_ptr<Connection>> open;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        for (auto& [raw, weak] : connections_)
            if (auto connection = weak.lock()) open.push_back(std::move(connection));
    }
    for (auto& connection : open) connection->Close();
}

std::size_t HttpServer::OpenConnections() {
    std::lock_guard lock(mutex_);
    return connections_.size();
}

bool HttpServer::Admit(const std::string& address) {
    const auto mine = perAddress_.find(address);
    const std::size_t fromAddress = mine == perAddress_.end() ? 0 : mine->second;
    const bool addressFull = limits_.maxConnectionsPerAddress > 0 && !limits_.trustForwardedFor &&
                             fromAddress >= limits_.maxConnectionsPerAddress;
    const bool allFull =
        limits_.maxConnections > 0 && connections_.size() >= limits_.maxConnections;
    if (!addressFull && !allFull) return true;
    std::shared_ptr<Connection> oldest;
    for (auto& [raw, weak] : connections_) {
        if (!raw->idle() || (addressFull && raw->address() != address)) continue;
        if (!oldest || raw->idleSince() < oldest->idleSince())
            if (auto open = weak.lock()) oldest = std::move(open);
    }
    if (oldest && oldest->TakeIdle()) {
        oldest->Close();
        return true;
    }
    LogRefusal(addressFull ? "refusing connections from " + address + ": it has " +
                                 std::to_string(fromAddress) + " open"
                           : "refusing connections: " + std::to_string(connections_.size()) +
                                 " open, none idle");
    return false;
}

// At most one line a second, however fast refusals come.
void HttpServer::LogRefusal(const std::string& why) {
    ++refusedSinceLog_;
    const auto now = std::chrono::steady_clock::now();
    if (now - lastRefusalLog_ < std::chrono::seconds(1)) return;
    LogLine(why + (refusedSinceLog_ > 1
                       ? " (" + std::to_string(refusedSinceLog_) + " times since the last line)"
                       : ""));
    lastRefusalLog_ = now;
    refusedSinceLog_ = 0;
}

void HttpServer::Forget(Connection* connection) {
    std::lock_guard lock(mutex_);
    if (connections_.erase(connection) == 0) return;
    const auto it = perAddress_.find(connection->address());
    if (it != perAddress_.end() && --it->second == 0) perAddress_.erase(it);
}

}  // namespace lanesmith::server
