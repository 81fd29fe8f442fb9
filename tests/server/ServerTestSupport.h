#pragma once
// Talking to a real lanesmith-server in the tests: the routes as a player's game uses them,
// a raw socket, and a raw event-stream reader that can also hang up without a word.
#include <arpa/inet.h>
#include <httplib.h>
#include <poll.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "platform/net/Json.h"
#include "support/ServerProcess.h"

namespace lanesmith::testing {

// The store a test runs on, with whatever it needs running.
class StoreUnderTest {
public:
    // Only "redis" starts a process; any other kind gets a SQLite file inside this object's own
    // temporary directory.
    explicit StoreUnderTest(const std::string& kind) {
        if (kind == "redis") {
            redis_ = std::make_unique<RedisProcess>();
            option_ = redis_->url();
        } else {
            option_ = "sqlite:" + (dir_.path() / "server.db").string();
        }
    }
    const std::string& option() const { return option_; }

private:
    TempDir dir_;
    std::unique_ptr<RedisProcess> redis_;
    std::string option_;
};

// Both stores, for INSTANTIATE_TEST_SUITE_P: tests named …/sqlite and …/redis.
#define LANESMITH_ON_BOTH_STORES(Suite)                                           \
    INSTANTIATE_TEST_SUITE_P(Stores, Suite, ::testing::Values("sqlite", "redis"), \
                             [](const auto& info) { return std::string(info.param); })

// Status 0 means that no HTTP response came back. State stays -1 when there is no response or its
// body is not JSON.
struct OrvoReply {
    int status = 0;  // HTTP
    int state = -1;
    std::string msg;
};

struct HttpReply {
    int status = 0;
    std::string body;
    std::optional<engine::Json> json() const { return engine::Json::Parse(body); }
};

struct Account {
    std::string name;
    std::string password;
    std::string accessToken;
    std::string uid;
    std::string dbToken;
};

class Api {
public:
    // The limits, in seconds, make a server that hangs show up as status 0 instead of blocking the
    // test run.
    explicit Api(const std::string& url) : client_(url) {
        client_.set_connection_timeout(5);
        client_.set_read_timeout(10);
    }

    OrvoReply Orvo(const std::string& path, const httplib::Params& form) {
        return ToOrvo(client_.Post(path, form));
    }
    OrvoReply OrvoGet(const std::string& path) { return ToOrvo(client_.Get(path)); }

    HttpReply Post(const std::string& path, const httplib::Params& form) {
        return ToHttp(client_.Post(path, form));
    }
    HttpReply Get(const std::string& path) { return ToHttp(client_.Get(path)); }
    // An empty dbToken leaves the Authorization header out altogether, so a test can write as a
    // client that never signed in.
    HttpReply Put(const std::string& path, const std::string& body, const std::string& dbToken) {
        httplib::Headers headers;
        if (!dbToken.empty()) headers.emplace("Authorization", "Bearer " + dbToken);
        return ToHttp(client_.Put(path, headers, body, "application/json"));
    }
    HttpReply Send(const std::string& method, const std::string& path) {
        httplib::Request request;
        request.method = method;
        request.path = path;
        return ToHttp(client_.send(request));
    }

    // Registers `name`, then signs in for the leaderboards.
    Account SignUp(const std::string& name, const std::string& password = "secret-1") {
        Account account{name, password, {}, {}, {}};
        // The register reply carries the access token in its msg field; SignIn sends the same
        // string on as id_token.
        account.accessToken =
            Orvo("/orvo/register",
                 {{"username", name}, {"password", password}, {"email", name + "@example.org"}})
                .msg;
        SignIn(account);
        return account;
    }
    // Trades the access token for a uid and a database token. A reply that is not JSON leaves both
    // fields as they were, which is empty for a new account.
    void SignIn(Account& account) {
        const auto reply = Post("/auth/signin", {{"id_token", account.accessToken}});
        const auto json = reply.json();
        if (json) {
            json->ReadField("uid", account.uid);
            json->ReadField("db_token", account.dbToken);
        }
    }
    // The body goes out unchanged, so it must already be JSON: 12.5 for a number, but a name needs
    // its quotes.
    int Write(const Account& account, const std::string& field, const std::string& body) {
        return Put("/db/qf_lb/" + account.uid + "/" + field, body, account.dbToken).status;
    }

private:
    static OrvoReply ToOrvo(const httplib::Result& result) {
        OrvoReply reply;
        if (!result) return reply;
        reply.status = result->status;
        if (const auto json = engine::Json::Parse(result->body)) {
            json->ReadField("state", reply.state);
            json->ReadField("msg", reply.msg);
        }
        return reply;
    }
    static HttpReply ToHttp(const httplib::Result& result) {
        if (!result) return {};
        return {result->status, result->body};
    }
    httplib::Client client_;
};

// A plain socket to the server, for what an HTTP library would not send. It may connect
// from any loopback address (127.0.0.0/8 all reach the server), as a distinct player would.
class RawClient {
public:
    explicit RawClient(int port, const std::string& from = "127.0.0.1") {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in source{};
        source.sin_family = AF_INET;
        ::inet_pton(AF_INET, from.c_str(), &source.sin_addr);
        sockaddr_in target{};
        target.sin_family = AF_INET;
        target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        target.sin_port = htons(static_cast<uint16_t>(port));
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&source), sizeof source) != 0 ||
            ::connect(fd_, reinterpret_cast<sockaddr*>(&target), sizeof target) != 0) {
            ::close(fd_);
            throw std::runtime_error("cannot connect from " + from);
        }
    }
    ~RawClient() { ::close(fd_); }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    void Send(const std::string& bytes) { ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL); }
    // Everything that arrives within `seconds`, or until the server closes (`closed` tells
    // whether it did).
    std::string Read(double seconds, bool* closed = nullptr) {
        return Receive(seconds, closed, false);
    }
    // The same, but only until a reply's head is complete.
    std::string ReadHead(double seconds, bool* closed = nullptr) {
        return Receive(seconds, closed, true);
    }
    // A ping on this connection; true when it was answered.
    bool Ping() {
        Send("GET /orvo/ping HTTP/1.1\r\nHost: x\r\n\r\n");
        return ReadHead(5).rfind("HTTP/1.1 200", 0) == 0;
    }
    // Whether the server hangs up within `seconds`, before a reply's head is complete.
    bool ClosedByServer(double seconds = 3) {
        bool closed = false;
        ReadHead(seconds, &closed);
        return closed;
    }
    // Without waiting: has the server hung up already?
    bool ClosedNow() {
        pollfd p{fd_, POLLIN, 0};
        char byte;
        return ::poll(&p, 1, 0) > 0 && ::recv(fd_, &byte, 1, MSG_PEEK) == 0;
    }

private:
    std::string Receive(double seconds, bool* closed, bool headOnly) {
        std::string text;
        const auto deadline = std::chrono::steady_clock::now() +
                              std::chrono::milliseconds(static_cast<int>(seconds * 1000));
        while (std::chrono::steady_clock::now() < deadline) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            char buffer[4096];
            const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
            if (n <= 0) {
                if (closed) *closed = true;
                break;
            }
            text.append(buffer, static_cast<std::size_t>(n));
            if (headOnly && text.find("\r\n\r\n") != std::string::npos) break;
        }
        return text;
    }
    int fd_ = -1;
};

// One live query read straight from the socket: headers, then chunked server-sent events.
class EventStream {
public:
    EventStream(int port, const std::string& query) {
        fd_ = ConnectLoopback(port);
        if (fd_ < 0) throw std::runtime_error("cannot connect to the server");
        // HTTP/1.1 allows the chunked answer that Decode expects. MSG_NOSIGNAL makes a send on a
        // closed connection return an error instead of raising SIGPIPE.
        const std::string request = "GET /db/qf_lb?" + query +
                                    " HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                    "Accept: text/event-stream\r\n\r\n";
        ::send(fd_, request.data(), request.size(), MSG_NOSIGNAL);
    }
    ~EventStream() { Drop(); }
    EventStream(const EventStream&) = delete;
    EventStream& operator=(const EventStream&) = delete;

    // The status line and headers, once they have arrived.
    std::string Head(double seconds = 10) {
        while (head_.empty()) {
            const auto end = raw_.find("\r\n\r\n");
            if (end != std::string::npos) {
                // Keeps the line end of the last header but drops the blank line, so raw_ now
                // begins at the first chunk size. A filled head_ also makes later calls return at
                // once.
                head_ = raw_.substr(0, end + 2);
                raw_.erase(0, end + 4);
                break;
            }
            if (!Receive(seconds)) break;
        }
        return head_;
    }
    // The next block of the stream (an event or a comment), without its blank line.
    std::optional<std::string> Next(double seconds = 10) {
        // The headers must be gone before Decode runs, or it would try to read the status line as
        // a chunk size.
        if (Head(seconds).empty()) return std::nullopt;
        const auto deadline = std::chrono::steady_clock::now() +
                              std::chrono::milliseconds(static_cast<int>(seconds * 1000));
        for (;;) {
            // Decoding comes before receiving, so blocks that arrived together are handed out one
            // by one without waiting on the socket.
            Decode();
            if (const auto end = body_.find("\n\n"); end != std::string::npos) {
                std::string block = body_.substr(0, end);
                body_.erase(0, end + 2);
                return block;
            }
            // The time left is worked out anew after each read, so data trickling in cannot extend
            // the wait past the deadline.
            const double left =
                std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
            if (left <= 0 || !Receive(left)) return std::nullopt;
        }
    }
    // The data of the next event, skipping keep-alive comments.
    std::optional<std::string> NextData(double seconds = 10) {
        for (;;) {
            // The limit applies to each block, not to the whole call.
            const auto block = Next(seconds);
            if (!block) return std::nullopt;
            const auto at = block->find("data: ");
            // For "event: put\ndata: [1]" this returns "[1]"; the 6 is the length of "data: ".
            if (block->rfind("event: put\n", 0) == 0 && at != std::string::npos)
                return block->substr(at + 6);
        }
    }
    // True once the server has closed its end.
    bool Closed(double seconds = 5) {
        const auto deadline = std::chrono::steady_clock::now() +
                              std::chrono::milliseconds(static_cast<int>(seconds * 1000));
        // Receive returns false for a mere timeout as well, so eof_ has to confirm the close.
        // Bytes that arrive meanwhile stay in raw_.
        while (std::chrono::steady_clock::now() < deadline)
            if (!Receive(0.05) && eof_) return true;
        return false;
    }
    // Hangs up at once, the way a killed game does.
    void Drop() {
        if (fd_ < 0) return;
        // Lingering for zero seconds makes close() reset the connection instead of ending it in
        // the orderly way.
        linger hard{1, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
        ::close(fd_);
        // Makes a second Drop, such as the destructor's, do nothing.
        fd_ = -1;
    }

private:
    bool Receive(double seconds) {
        if (fd_ < 0 || eof_) return false;
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(seconds * 1000)) <= 0) return false;
        char buffer[8192];
        const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
        // Zero is an orderly close and a negative value an error such as a reset; both end the
        // stream for good.
        if (n <= 0) {
            eof_ = true;
            return false;
        }
        raw_.append(buffer, static_cast<std::size_t>(n));
        return true;
    }
    // Moves whole chunks from the raw bytes into the body.
    void Decode() {
        for (;;) {
            const auto line = raw_.find("\r\n");
            if (line == std::string::npos) return;
            // Chunk sizes are hexadecimal. For "5\r\nhello\r\n" the size is 5 and the whole chunk
            // takes 1 + 2 + 5 + 2 = 10 bytes.
            const std::size_t size = std::stoul(raw_.substr(0, line), nullptr, 16);
            // An incomplete chunk stays in raw_ untouched until a later Receive brings the rest.
            if (raw_.size() < line + 2 + size + 2) return;
            body_ += raw_.substr(line + 2, size);
            raw_.erase(0, line + 2 + size + 2);
            if (size == 0) return;
        }
    }
    int fd_ = -1;
    bool eof_ = false;
    std::string raw_, head_, body_;
};

// The members of each record of a query result, in order: "uid:value" of `field`.
inline std::vector<std::string> Places(const std::string& resultJson, const std::string& field) {
    std::vector<std::string> places;
    const auto json = engine::Json::Parse(resultJson);
    // A marker instead of an empty list, so a broken reply cannot pass for a result without
    // records.
    if (!json) return {"<not JSON>"};
    for (const auto& record : json->Elements()) {
        std::string uid;
        double value = -1;
        record.ReadField("uid", uid);
        record.ReadField(field, value);
        char text[64];
        // %g keeps six significant digits and drops trailing zeros: 250.50 becomes "250.5", and
        // 1234567 becomes "1.23457e+06".
        std::snprintf(text, sizeof text, "%s:%g", uid.c_str(), value);
        places.push_back(text);
    }
    return places;
}

}  // namespace lanesmith::testing
