/*
 * Gives client tests a peer whose behaviour is fixed in advance. For the HTTP server the order is:
 * construct, register replies, Start(), send requests, read received(). Its port is bound in the
 * constructor, so url() is valid before Start(). Requests are recorded on server threads and read
 * by the test, hence the mutex around the list. The raw server starts accepting in its constructor
 * and shares its counter and stop flag as atomics.
 */
#pragma once
// Servers on 127.0.0.1 for the client tests, each on a free port and its own thread, ended
// by the destructor. LocalHttpServer is a real HTTP server with canned replies that records
// what it received; RawTcpServer accepts connections and then either closes them at once or
// never answers.
#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace lanesmith::testing {

struct ReceivedRequest {
    std::string method;
    std::string path;
    std::string body;
    std::vector<std::pair<std::string, std::string>> form;  // in body order, decoded
};

// Undoes form encoding: "a%2Bb+c" becomes "a+b c". A '%' with fewer than two characters after it
// is kept as it is.
inline std::string PercentDecode(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size()) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Splits before decoding, so an encoded '&' or '=' stays inside its field. "a=1&b" gives {a, 1}
// and {b, empty}. The first '=' divides name from value, and repeated names are kept as separate
// entries.
inline std::vector<std::pair<std::string, std::string>> ParseForm(const std::string& body) {
    std::vector<std::pair<std::string, std::string>> fields;
    std::size_t start = 0;
    // For the last field end is body.size(), so start becomes size + 1 and the loop ends. An empty
    // body yields no fields.
    while (start <= body.size() && !body.empty()) {
        std::size_t end = body.find('&', start);
        if (end == std::string::npos) end = body.size();
        const std::string pair = body.substr(start, end - start);
        const std::size_t eq = pair.find('=');
        fields.emplace_back(PercentDecode(pair.substr(0, eq)),
                            eq == std::string::npos ? "" : PercentDecode(pair.substr(eq + 1)));
        start = end + 1;
    }
    return fields;
}

class LocalHttpServer {
public:
    LocalHttpServer() {
        // One request per connection: a kept-alive connection would hold stop() for seconds.
        server_.set_keep_alive_max_count(1);
        port_ = server_.bind_to_any_port("127.0.0.1");
        if (port_ <= 0) throw std::runtime_error("cannot bind a test server on 127.0.0.1");
    }
    ~LocalHttpServer() {
        // Stopping comes first, or the join would wait for a loop that is still listening. If
        // Start() was not called there is no thread to join.
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    // Register replies before Start().
    void Reply(const std::string& path, int status, std::string body) {
        // The handler outlives this call, so it holds its own copies of status and body. It also
        // holds this, so the server must stay at its address.
        auto handler = [this, status, body](const httplib::Request& req, httplib::Response& res) {
            Record(req);
            res.status = status;
            res.set_content(body, "application/json");
        };
        server_.Get(path, handler);
        server_.Post(path, handler);
    }
    void Start() {
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // Waits up to 1 s (500 times 2 ms) for the thread to listen, so a stop() soon after does
        // not run ahead of it.
        for (int i = 0; i < 500 && !server_.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }

    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    // Returns a copy made under the lock, so the caller can go through it while requests still
    // arrive.
    std::vector<ReceivedRequest> received() {
        std::lock_guard lock(mutex_);
        return received_;
    }

private:
    void Record(const httplib::Request& req) {
        std::lock_guard lock(mutex_);
        received_.push_back({req.method, req.path, req.body, ParseForm(req.body)});
    }
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::vector<ReceivedRequest> received_;
};

class RawTcpServer {
public:
    enum class Mode { CloseAtOnce, NeverAnswer };

    explicit RawTcpServer(Mode mode) : mode_(mode) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system pick a free one; getsockname below writes the choice back into
        // addr.
        addr.sin_port = 0;
        socklen_t len = sizeof addr;
        if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), len) != 0 ||
            ::listen(listener_, 8) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
            throw std::runtime_error("cannot open a raw test server on 127.0.0.1");
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { Run(); });
    }
    ~RawTcpServer() {
        // Run() sees the flag once its current round ends. The held sockets are closed after the
        // join, when the thread can no longer add to them.
        stop_ = true;
        thread_.join();
        for (int fd : held_) ::close(fd);
        ::close(listener_);
    }
    RawTcpServer(const RawTcpServer&) = delete;
    RawTcpServer& operator=(const RawTcpServer&) = delete;

    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    int accepted() const { return accepted_; }

private:
    void Run() {
        while (!stop_) {
            pollfd p{listener_, POLLIN, 0};
            // Wakes after 10 ms even if nobody connects, so that stop_ is looked at again.
            if (::poll(&p, 1, 10) <= 0) continue;
            const int fd = ::accept(listener_, nullptr, nullptr);
            if (fd < 0) continue;
            // Counted before the hang-up, so a client that has seen its connection close is
            // already in the count.
            ++accepted_;
            if (mode_ == Mode::CloseAtOnce) {
                // Read what arrived of the request, then hang up without a word.
                char buffer[4096];
                // Waits up to 200 ms for the request. Closing with unread data can reach the
                // client as a reset and not as a plain end of the stream.
                pollfd r{fd, POLLIN, 0};
                if (::poll(&r, 1, 200) > 0) (void)::recv(fd, buffer, sizeof buffer, 0);
                ::close(fd);
            } else {
                // Kept open without a reply, so the client has to run into its own timeout.
                held_.push_back(fd);
            }
        }
    }
    Mode mode_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> accepted_{0};
    std::vector<int> held_;
    std::thread thread_;
};

}  // namespace lanesmith::testing
