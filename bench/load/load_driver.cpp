// Load on one running lanesmith-server, loopback only: holds many live streams open on one
// board while writes arrive at a fixed rate, and reports the requests a second, the time
// from a write to its event on the streams, and the server's memory and threads.
// bench/load/run starts the servers and calls this; it is not a test.
#include <utility>  // before asio: its awaitable.hpp uses std::exchange without including it

#include <array>
#include <atomic>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;
using boost::system::error_code;

namespace {

struct Settings {
    unsigned short port = 8787;
    int streams = 2000;
    int rate = 500;  // writes a second
    int seconds = 30;
    int writers = 50;
    int pid = 0;  // the server, for its memory and threads
    int threads = 4;
    std::string prepare;  // sign up the writers, fill the board, list the accounts here, end
};

// Latencies in buckets of 0.1 ms up to 10 s.
constexpr int kBuckets = 100000;

struct Shared {
    Settings settings;
    std::vector<std::atomic<std::int64_t>> sentAt;  // by write number, ns since start
    std::array<std::atomic<std::uint64_t>, kBuckets> histogram{};
    std::atomic<std::uint64_t> events{0}, writes{0}, writeErrors{0}, streamsOpen{0},
        streamsFailed{0}, next{0};
    std::atomic<bool> stop{false};
    Clock::time_point start = Clock::now();
    explicit Shared(const Settings& s)
        : settings(s), sentAt(static_cast<std::size_t>(s.rate) * (s.seconds + 5) + 1000) {}
    std::int64_t Now() const {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count();
    }
};

constexpr double kBase = 1000000;  // every write beats every earlier one

struct Account {
    std::string uid, dbToken;
};

std::string Field(const std::string& json, const std::string& name) {
    const auto at = json.find("\"" + name + "\":\"");
    if (at == std::string::npos) return {};
    const auto begin = at + name.size() + 4;
    return json.substr(begin, json.find('"', begin) - begin);
}

// One blocking request, for the set-up.
std::string Post(unsigned short port, const std::string& target, const std::string& form) {
    asio::io_context io;
    beast::tcp_stream stream(io);
    stream.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
    http::request<http::string_body> request{http::verb::post, target, 11};
    request.set(http::field::host, "127.0.0.1");
    request.set(http::field::content_type, "application/x-www-form-urlencoded");
    request.body() = form;
    request.prepare_payload();
    http::write(stream, request);
    beast::flat_buffer buffer;
    http::response<http::string_body> response;
    http::read(stream, buffer, response);
    return response.body();
}

int Put(unsigned short port, const std::string& target, const std::string& body,
        const std::string& dbToken) {
    asio::io_context io;
    beast::tcp_stream stream(io);
    stream.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
    http::request<http::string_body> request{http::verb::put, target, 11};
    request.set(http::field::host, "127.0.0.1");
    request.set(http::field::authorization, "Bearer " + dbToken);
    request.set(http::field::content_type, "application/json");
    request.body() = body;
    request.prepare_payload();
    http::write(stream, request);
    beast::flat_buffer buffer;
    http::response<http::string_body> response;
    http::read(stream, buffer, response);
    return response.result_int();
}

Account SignUp(unsigned short port, int i) {
    const std::string name =
        "load" + std::to_string(i) + "_" +
        std::to_string(std::chrono::system_clock::now().time_since_epoch().count() % 100000);
    const std::string reply =
        Post(port, "/orvo/register",
             "username=" + name + "&password=load-secret&email=" + name + "%40example.org");
    const std::string token = Field(reply, "msg");
    const std::string signin = Post(port, "/auth/signin", "id_token=" + token);
    return {Field(signin, "uid"), Field(signin, "db_token")};
}

// The largest "max_dps" of a data line.
double LargestScore(std::string_view line) {
    double best = -1;
    constexpr std::string_view key = "\"max_dps\":";
    for (auto at = line.find(key); at != std::string_view::npos; at = line.find(key, at + 1)) {
        double value = 0;
        const char* begin = line.data() + at + key.size();
        std::from_chars(begin, line.data() + line.size(), value);
        best = std::max(best, value);
    }
    return best;
}

asio::awaitable<void> ReadStream(Shared& shared) {
    auto executor = co_await asio::this_coro::executor;
    tcp::socket socket(executor);
    error_code ec;
    const tcp::endpoint server(asio::ip::make_address("127.0.0.1"), shared.settings.port);
    co_await socket.async_connect(server, asio::redirect_error(asio::use_awaitable, ec));
    static const std::string request =
        "GET /db/qf_lb?orderBy=max_dps&limitToLast=5 HTTP/1.1\r\nHost: 127.0.0.1\r\n"
        "Accept: text/event-stream\r\n\r\n";
    if (!ec)
        co_await asio::async_write(socket, asio::buffer(request),
                                   asio::redirect_error(asio::use_awaitable, ec));
    if (ec) {
        ++shared.streamsFailed;
        co_return;
    }
    bool open = false;
    std::string pending;
    std::vector<char> buffer(64 * 1024);
    while (!shared.stop) {
        const std::size_t n = co_await socket.async_read_some(
            asio::buffer(buffer), asio::redirect_error(asio::use_awaitable, ec));
        if (ec) break;
        const std::int64_t now = shared.Now();
        pending.append(buffer.data(), n);
        std::size_t start = 0;
        for (auto end = pending.find('\n'); end != std::string::npos;
             end = pending.find('\n', start)) {
            const std::string_view line(pending.data() + start, end - start);
            start = end + 1;
            if (!open && line.rfind("HTTP/1.1 200", 0) == 0) {
                open = true;
                ++shared.streamsOpen;
            }
            if (line.rfind("data: ", 0) != 0) continue;
            ++shared.events;
            const double best = LargestScore(line);
            if (best < kBase) continue;
            const auto number = static_cast<std::size_t>(best - kBase);
            if (number >= shared.sentAt.size()) continue;
            const std::int64_t sent = shared.sentAt[number].load();
            if (sent <= 0) continue;
            const auto bucket = std::min<std::int64_t>((now - sent) / 100000, kBuckets - 1);
            ++shared.histogram[static_cast<std::size_t>(std::max<std::int64_t>(bucket, 0))];
        }
        pending.erase(0, start);
    }
    if (open) --shared.streamsOpen;
}

asio::awaitable<void> Write(Shared& shared, Account account, int index) {
    auto executor = co_await asio::this_coro::executor;
    beast::tcp_stream stream(executor);
    error_code ec;
    const tcp::endpoint server(asio::ip::make_address("127.0.0.1"), shared.settings.port);
    co_await stream.async_connect(server, asio::redirect_error(asio::use_awaitable, ec));
    const Settings& s = shared.settings;
    const auto period = std::chrono::nanoseconds(1000000000LL * s.writers / s.rate);
    auto due = shared.start + std::chrono::nanoseconds(1000000000LL * index / s.rate);
    asio::steady_timer timer(executor);
    beast::flat_buffer buffer;
    while (!ec && !shared.stop) {
        timer.expires_at(due);
        co_await timer.async_wait(asio::redirect_error(asio::use_awaitable, ec));
        if (shared.stop) break;
        due += period;
        const std::uint64_t number = shared.next++;
        if (number >= shared.sentAt.size()) break;
        http::request<http::string_body> request{http::verb::put,
                                                 "/db/qf_lb/" + account.uid + "/max_dps", 11};
        request.set(http::field::host, "127.0.0.1");
        request.set(http::field::authorization, "Bearer " + account.dbToken);
        request.set(http::field::content_type, "application/json");
        char body[32];
        const auto end =
            std::to_chars(body, body + sizeof body, kBase + static_cast<double>(number)).ptr;
        request.body().assign(body, end);
        request.prepare_payload();
        shared.sentAt[number] = shared.Now();
        co_await http::async_write(stream, request, asio::redirect_error(asio::use_awaitable, ec));
        http::response<http::string_body> response;
        if (!ec)
            co_await http::async_read(stream, buffer, response,
                                      asio::redirect_error(asio::use_awaitable, ec));
        if (ec || response.result_int() != 200)
            ++shared.writeErrors;
        else
            ++shared.writes;
    }
}

double Percentile(const Shared& shared, double p) {
    std::uint64_t total = 0;
    for (const auto& b : shared.histogram) total += b.load();
    if (total == 0) return -1;
    const auto wanted = static_cast<std::uint64_t>(p * static_cast<double>(total));
    std::uint64_t seen = 0;
    for (int i = 0; i < kBuckets; ++i) {
        seen += shared.histogram[static_cast<std::size_t>(i)].load();
        if (seen > wanted) return (i + 1) * 0.1;
    }
    return kBuckets * 0.1;
}

std::string ProcStatus(int pid, const std::string& key) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key + ":", 0) == 0) return line.substr(key.size() + 1);
    return "?";
}

// For the request-rate rounds (wrk): every account gets a name and a score, so that a
// board read has records to answer, and the accounts go to a file, one "uid token" a line.
int Prepare(const Settings& s, const std::vector<Account>& accounts) {
    std::ofstream out(s.prepare);
    int failed = 0;
    for (std::size_t i = 0; i < accounts.size(); ++i) {
        const Account& a = accounts[i];
        const std::string base = "/db/qf_lb/" + a.uid + "/";
        failed += Put(s.port, base + "name", "\"player " + std::to_string(i) + "\"", a.dbToken) != 200;
        failed += Put(s.port, base + "max_dps", std::to_string(1000 + i), a.dbToken) != 200;
        out << a.uid << " " << a.dbToken << "\n";
    }
    if (failed || !out) {
        std::fprintf(stderr, "load_driver: %d writes of the set-up failed\n", failed);
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Settings s;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        const int value = std::atoi(argv[i + 1]);
        if (arg == "--port")
            s.port = static_cast<unsigned short>(value);
        else if (arg == "--streams")
            s.streams = value;
        else if (arg == "--rate")
            s.rate = value;
        else if (arg == "--seconds")
            s.seconds = std::min(value, 120);
        else if (arg == "--writers")
            s.writers = value;
        else if (arg == "--pid")
            s.pid = value;
        else if (arg == "--threads")
            s.threads = value;
        else if (arg == "--prepare")
            s.prepare = argv[i + 1];
    }
    std::vector<Account> accounts;
    for (int i = 0; i < s.writers; ++i) accounts.push_back(SignUp(s.port, i));
    if (!s.prepare.empty()) return Prepare(s, accounts);

    Shared shared(s);
    asio::io_context io;
    for (int i = 0; i < s.streams; ++i) asio::co_spawn(io, ReadStream(shared), asio::detached);
    std::vector<std::thread> threads;
    auto work = asio::make_work_guard(io);
    for (int i = 0; i < s.threads; ++i) threads.emplace_back([&io] { io.run(); });

    // Every stream open and past its first event before the writes start.
    const auto openBy = Clock::now() + std::chrono::seconds(30);
    while (shared.streamsOpen + shared.streamsFailed < static_cast<std::uint64_t>(s.streams) &&
           Clock::now() < openBy)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    for (auto& b : shared.histogram) b = 0;
    shared.events = 0;

    shared.start = Clock::now();
    for (int i = 0; i < s.writers; ++i)
        asio::co_spawn(io, Write(shared, accounts[static_cast<std::size_t>(i)], i), asio::detached);
    std::string peakThreads = "?";
    for (int t = 0; t < s.seconds; ++t) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        if (s.pid) peakThreads = ProcStatus(s.pid, "Threads");
    }
    const double elapsed = std::chrono::duration<double>(Clock::now() - shared.start).count();
    const std::uint64_t writes = shared.writes, events = shared.events;
    const std::uint64_t open = shared.streamsOpen;
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the last events
    shared.stop = true;

    std::printf("streams open %llu of %d (failed %llu)\n", static_cast<unsigned long long>(open),
                s.streams, static_cast<unsigned long long>(shared.streamsFailed.load()));
    std::printf("writes %.0f/s (%llu ok, %llu failed) over %.1f s\n",
                static_cast<double>(writes) / elapsed, static_cast<unsigned long long>(writes),
                static_cast<unsigned long long>(shared.writeErrors.load()), elapsed);
    std::printf("events received %.0f/s\n", static_cast<double>(events) / elapsed);
    std::printf("write-to-event p50 %.1f ms, p99 %.1f ms\n", Percentile(shared, 0.50),
                Percentile(shared, 0.99));
    if (s.pid)
        std::printf("server RSS%s (peak%s), threads%s\n", ProcStatus(s.pid, "VmRSS").c_str(),
                    ProcStatus(s.pid, "VmHWM").c_str(), peakThreads.c_str());
    std::fflush(stdout);
    // Streams end with the process; the kernel closes every socket at once.
    std::_Exit(0);
}
