// Load on one running lanesmith-server, loopback only: holds many live streams open on one
// board while writes arrive at a fixed rate, and reports the writes done, the time from a
// write to its event on every stream, and the server's memory, threads and CPU.
// bench/load/run starts the servers and calls this; it is not a test.
//
// The writes are open-loop: write k is due at k / rate seconds after the start whatever
// the earlier answers did, and goes on whichever of the write connections is free, so a
// slow answer delays the writes behind it only once every connection waits. Every time is
// taken from the write's due time, so a write the driver sent late counts as late.
//
// Write k sets a score of kBase + k, a new best each time. A stream whose event shows a
// best of write n has seen every write up to n (a newer result stands for the ones it
// skipped), so each event counts one sample a write for the writes it brings to that
// stream: the figures are write → event as every player sees it, not only for the events
// that were sent. The readers are several threads, each with its own loop and sockets, so
// the driver does not fall behind the server it measures.
#include <utility>  // before asio: its awaitable.hpp uses std::exchange without including it

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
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
    int writers = 50;      // accounts the writes take turns on
    int connections = 64;  // write connections: at most this many writes in flight
    int readThreads = std::max(2u, std::thread::hardware_concurrency() / 2);
    int pid = 0;          // the server, for its memory, threads and CPU
    std::string prepare;  // sign up the writers, fill the board, list the accounts here, end
};

// Write number n is sent as the score 1000000 + n, so a reader gets the number back by subtraction
// and can look up when that write was sent.
constexpr double kBase = 1000000;  // every write beats every earlier one

// Times in buckets of 0.1 ms up to 10 s.
class Histogram {
public:
    void Add(std::int64_t nanoseconds) {
        const auto bucket = std::clamp<std::int64_t>(nanoseconds / 100000, 0, kBuckets - 1);
        ++counts_[static_cast<std::size_t>(bucket)];
    }
    void Merge(const Histogram& other) {
        for (std::size_t i = 0; i < counts_.size(); ++i) counts_[i] += other.counts_[i];
    }
    std::uint64_t Total() const {
        std::uint64_t total = 0;
        for (const auto c : counts_) total += c;
        return total;
    }
    // In milliseconds; -1 with no samples.
    double Percentile(double p) const {
        const std::uint64_t total = Total();
        if (total == 0) return -1;
        const auto wanted = static_cast<std::uint64_t>(p * static_cast<double>(total));
        std::uint64_t seen = 0;
        for (std::size_t i = 0; i < counts_.size(); ++i) {
            seen += counts_[i];
            if (seen > wanted) return static_cast<double>(i + 1) * 0.1;
        }
        return kBuckets * 0.1;
    }
    double Max() const {
        for (std::size_t i = counts_.size(); i-- > 0;)
            if (counts_[i] > 0) return static_cast<double>(i + 1) * 0.1;
        return -1;
    }

private:
    static constexpr int kBuckets = 100000;
    std::vector<std::uint64_t> counts_ = std::vector<std::uint64_t>(kBuckets);
};

struct Account {
    std::string uid, dbToken;
};

// What the threads share. Times are nanoseconds since `origin`.
struct Shared {
    explicit Shared(const Settings& s) : settings(s), seen(static_cast<std::size_t>(s.streams)) {
        for (auto& n : seen) n = -1;
    }
    std::int64_t Now() const {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - origin).count();
    }
    std::int64_t Due(std::int64_t write) const {
        return writesStart.load(std::memory_order_relaxed) + write * 1000000000LL / settings.rate;
    }
    std::int64_t Writes() const {
        return static_cast<std::int64_t>(settings.rate) * settings.seconds;
    }

    const Settings settings;
    const Clock::time_point origin = Clock::now();
    std::vector<Account> accounts;
    std::atomic<std::int64_t> writesStart{0};
    std::atomic<bool> measuring{false};
    // By stream: the newest write its events showed.
    std::vector<std::atomic<std::int64_t>> seen;
    std::atomic<std::uint64_t> streamsOpen{0}, streamsFailed{0}, writesOk{0}, writesFailed{0};
    std::atomic<std::int64_t> nextWrite{0}, newestOk{-1}, lastAnswer{0};
    std::atomic<int> writing{0};  // write connections still at work
};

// One thread's streams: a loop of its own, no lock shared with the other readers.
struct Reader {
    asio::io_context io{1};
    Histogram latency;  // touched only by this reader's thread until it is joined
    std::uint64_t events = 0;
    std::array<char, 64 * 1024> buffer;  // every stream of the thread reads into it in turn
};

// Finds a string value by plain search, without parsing the JSON. The 4 covers two quotes, a colon
// and the opening quote of the value, so for uid the value begins 7 characters after the match. It
// needs the compact form with no space after the colon; a missing field gives an empty string.
std::string Field(const std::string& json, const std::string& name) {
    const auto at = json.find("\"" + name + "\":\"");
    if (at == std::string::npos) return {};
    const auto begin = at + name.size() + 4;
    return json.substr(begin, json.find('"', begin) - begin);
}

// One blocking request, for the set-up; its status and body.
std::pair<int, std::string> Call(unsigned short port, http::verb verb, const std::string& target,
                                 const std::string& body, const std::string& type,
                                 const std::string& dbToken = {}) {
    asio::io_context io;
    beast::tcp_stream stream(io);
    stream.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
    http::request<http::string_body> request{verb, target, 11};
    request.set(http::field::host, "127.0.0.1");
    request.set(http::field::content_type, type);
    if (!dbToken.empty()) request.set(http::field::authorization, "Bearer " + dbToken);
    request.body() = body;
    request.prepare_payload();
    http::write(stream, request);
    beast::flat_buffer buffer;
    http::response<http::string_body> response;
    http::read(stream, buffer, response);
    return {response.result_int(), response.body()};
}

Account SignUp(unsigned short port, int i) {
    const std::string name =
        "load" + std::to_string(i) + "_" +
        std::to_string(std::chrono::system_clock::now().time_since_epoch().count() % 100000);
    const char* form = "application/x-www-form-urlencoded";
    const std::string token = Field(
        Call(port, http::verb::post, "/orvo/register",
             "username=" + name + "&password=load-secret&email=" + name + "%40example.org", form)
            .second,
        "msg");
    const std::string signin =
        Call(port, http::verb::post, "/auth/signin", "id_token=" + token, form).second;
    return {Field(signin, "uid"), Field(signin, "db_token")};
}

// The write whose score is the best of a data line (the result is smallest first, so the
// last "max_dps" is the largest), or -1 when none of the timed writes is in it.
std::int64_t NewestWrite(std::string_view line) {
    constexpr std::string_view key = "\"max_dps\":";
    const auto at = line.rfind(key);
    if (at == std::string_view::npos) return -1;
    double value = 0;
    const char* begin = line.data() + at + key.size();
    std::from_chars(begin, line.data() + line.size(), value);
    return value < kBase ? -1 : static_cast<std::int64_t>(value - kBase);
}

asio::awaitable<void> ReadStream(Shared& shared, Reader& reader, std::size_t index) {
    tcp::socket socket(reader.io);
    error_code ec;
    const tcp::endpoint server(asio::ip::make_address("127.0.0.1"), shared.settings.port);
    co_await socket.async_connect(server, asio::redirect_error(asio::use_awaitable, ec));
    static const std::string request =
        "GET /db/qf_lb?orderBy=max_dps&limitToLast=5 HTTP/1.1\r\nHost: 127.0.0.1\r\n"
        "Accept: text/event-stream\r\n\r\n";
    if (!ec)
        co_await asio::async_write(socket, asio::buffer(request),
                                   asio::redirect_error(asio::use_awaitable, ec));
    if (!ec) socket.non_blocking(true, ec);
    if (ec) {
        ++shared.streamsFailed;
        co_return;
    }
    bool open = false;
    std::int64_t seen = -1;
    std::string pending;  // a line not yet ended
    for (;;) {
        co_await socket.async_wait(tcp::socket::wait_read,
                                   asio::redirect_error(asio::use_awaitable, ec));
        if (ec) break;
        const std::size_t n = socket.read_some(asio::buffer(reader.buffer), ec);
        if (ec == asio::error::would_block) continue;
        if (ec) break;
        const std::int64_t now = shared.Now();
        pending.append(reader.buffer.data(), n);
        std::size_t start = 0;
        for (auto end = pending.find('\n'); end != std::string::npos;
             end = pending.find('\n', start)) {
            const std::string_view line(pending.data() + start, end - start);
            start = end + 1;
            if (line.rfind("data: ", 0) != 0) continue;
            if (!open) {
                open = true;
                ++shared.streamsOpen;
            }
            if (shared.measuring.load(std::memory_order_relaxed)) ++reader.events;
            const std::int64_t newest = NewestWrite(line);
            if (newest <= seen) continue;
            for (std::int64_t write = seen + 1; write <= newest; ++write)
                reader.latency.Add(now - shared.Due(write));
            seen = newest;
            shared.seen[index].store(seen, std::memory_order_relaxed);
        }
        pending.erase(0, start);
    }
    if (open)
        --shared.streamsOpen;
    else
        ++shared.streamsFailed;  // refused: closed before its first event
}

// One write connection: takes the next write when free, sends it when it is due.
asio::awaitable<void> Write(Shared& shared, Histogram& answers) {
    auto executor = co_await asio::this_coro::executor;
    beast::tcp_stream stream(executor);
    error_code ec;
    const tcp::endpoint server(asio::ip::make_address("127.0.0.1"), shared.settings.port);
    co_await stream.async_connect(server, asio::redirect_error(asio::use_awaitable, ec));
    if (!ec) stream.socket().set_option(tcp::no_delay(true), ec);
    asio::steady_timer timer(executor);
    beast::flat_buffer buffer;
    while (!ec) {
        const std::int64_t number = shared.nextWrite++;
        if (number >= shared.Writes()) break;
        timer.expires_at(shared.origin + std::chrono::nanoseconds(shared.Due(number)));
        co_await timer.async_wait(asio::redirect_error(asio::use_awaitable, ec));
        const Account& account =
            shared.accounts[static_cast<std::size_t>(number) % shared.accounts.size()];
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
        co_await http::async_write(stream, request, asio::redirect_error(asio::use_awaitable, ec));
        http::response<http::string_body> response;
        if (!ec)
            co_await http::async_read(stream, buffer, response,
                                      asio::redirect_error(asio::use_awaitable, ec));
        const std::int64_t now = shared.Now();
        answers.Add(now - shared.Due(number));
        shared.lastAnswer = std::max(shared.lastAnswer.load(), now);
        if (ec || response.result_int() != 200) {
            ++shared.writesFailed;
            continue;
        }
        ++shared.writesOk;
        std::int64_t newest = shared.newestOk.load();
        while (number > newest && !shared.newestOk.compare_exchange_weak(newest, number)) {
        }
    }
    --shared.writing;
}

// Returns the rest of the line with its leading blank, which is why the report's format has no
// space before these values. An unreadable process or absent key gives a question mark.
std::string ProcStatus(int pid, const std::string& key) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key + ":", 0) == 0) return line.substr(key.size() + 1);
    return "?";
}

// CPU seconds a process has used (user and system), from /proc.
double ProcessCpu(int pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto close = text.rfind(')');  // the name may hold spaces
    if (close == std::string::npos) return 0;
    std::istringstream fields(text.substr(close + 2));
    std::string skip;
    for (int i = 3; i < 14; ++i) fields >> skip;  // fields 3–13
    double user = 0, system = 0;
    fields >> user >> system;
    return (user + system) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

std::size_t OpenDescriptors(int pid) {
    std::error_code ec;
    std::size_t count = 0;
    for (std::filesystem::directory_iterator it("/proc/" + std::to_string(pid) + "/fd", ec), end;
         !ec && it != end; it.increment(ec))
        ++count;
    return count;
}

double OwnCpu() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// For the request-rate rounds (wrk): every account gets a name and a score, so that a
// board read has records to answer, and the accounts go to a file, one "uid token" a line.
int Prepare(const Settings& s, const std::vector<Account>& accounts) {
    std::ofstream out(s.prepare);
    int failed = 0;
    for (std::size_t i = 0; i < accounts.size(); ++i) {
        const Account& a = accounts[i];
        const std::string base = "/db/qf_lb/" + a.uid + "/";
        const char* json = "application/json";
        failed += Call(s.port, http::verb::put, base + "name",
                       "\"player " + std::to_string(i) + "\"", json, a.dbToken)
                      .first != 200;
        failed += Call(s.port, http::verb::put, base + "max_dps", std::to_string(1000 + i), json,
                       a.dbToken)
                      .first != 200;
        out << a.uid << " " << a.dbToken << "\n";
    }
    if (failed || !out) {
        std::fprintf(stderr, "load_driver: %d writes of the set-up failed\n", failed);
        return 1;
    }
    return 0;
}

Settings ParseArguments(int argc, char** argv) {
    Settings s;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        const int value = std::atoi(argv[i + 1]);
        if (arg == "--port")
            s.port = static_cast<unsigned short>(value);
        else if (arg == "--streams")
            s.streams = value;
        else if (arg == "--rate")
            s.rate = std::max(1, value);
        else if (arg == "--seconds")
            s.seconds = std::clamp(value, 1, 120);
        else if (arg == "--writers")
            s.writers = std::max(1, value);
        else if (arg == "--connections")
            s.connections = std::max(1, value);
        else if (arg == "--read-threads")
            s.readThreads = std::max(1, value);
        else if (arg == "--pid")
            s.pid = value;
        else if (arg == "--prepare")
            s.prepare = argv[i + 1];
    }
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    const Settings s = ParseArguments(argc, argv);
    std::vector<Account> accounts;
    for (int i = 0; i < s.writers; ++i) accounts.push_back(SignUp(s.port, i));
    if (!s.prepare.empty()) return Prepare(s, accounts);

    Shared shared(s);
    shared.accounts = std::move(accounts);
    std::vector<std::unique_ptr<Reader>> readers;
    for (int i = 0; i < s.readThreads; ++i) readers.push_back(std::make_unique<Reader>());
    for (int i = 0; i < s.streams; ++i) {
        Reader& reader = *readers[static_cast<std::size_t>(i % s.readThreads)];
        asio::co_spawn(reader.io, ReadStream(shared, reader, static_cast<std::size_t>(i)),
                       asio::detached);
    }
    std::vector<std::thread> threads;
    for (auto& reader : readers)
        threads.emplace_back([&io = reader->io] {
            auto work = asio::make_work_guard(io);
            io.run();
        });

    // Every stream open and past its first event before the writes start.
    const auto openBy = Clock::now() + std::chrono::seconds(60);
    while (shared.streamsOpen + shared.streamsFailed < static_cast<std::uint64_t>(s.streams) &&
           Clock::now() < openBy)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const std::uint64_t open = shared.streamsOpen;

    // The writes, on a loop of their own.
    asio::io_context writeLoop{1};
    Histogram answers;  // touched only by the write loop's thread until it is joined
    shared.writesStart = shared.Now() + 100000000;  // 100 ms from now
    shared.measuring = true;
    const double serverCpuBefore = s.pid ? ProcessCpu(s.pid) : 0;
    const double ownCpuBefore = OwnCpu();
    shared.writing = s.connections;
    for (int i = 0; i < s.connections; ++i)
        asio::co_spawn(writeLoop, Write(shared, answers), asio::detached);
    std::thread writeThread([&writeLoop] { writeLoop.run(); });
    std::string peakThreads = "?";
    std::size_t descriptors = 0;
    while (shared.writing > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        if (s.pid) peakThreads = ProcStatus(s.pid, "Threads");
        if (s.pid) descriptors = std::max(descriptors, OpenDescriptors(s.pid));
    }
    writeThread.join();
    const std::int64_t writesEnd = shared.lastAnswer;
    const double elapsed = static_cast<double>(writesEnd - shared.writesStart) / 1e9;
    const double serverCpu = s.pid ? ProcessCpu(s.pid) - serverCpuBefore : 0;
    const double ownCpu = OwnCpu() - ownCpuBefore;

    // Every stream must end up with the newest result.
    const std::int64_t newest = shared.newestOk;
    auto current = [&] {
        std::size_t count = 0;
        for (const auto& seen : shared.seen) count += seen.load() >= newest;
        return count;
    };
    const auto settleBy = Clock::now() + std::chrono::seconds(5);
    while (current() < shared.seen.size() && Clock::now() < settleBy)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const std::size_t upToDate = current();
    shared.measuring = false;
    for (auto& reader : readers) reader->io.stop();
    for (auto& thread : threads) thread.join();
    Histogram latency;
    std::uint64_t events = 0;
    for (const auto& reader : readers) {
        latency.Merge(reader->latency);
        events += reader->events;
    }

    std::printf("streams open %llu of %d (failed %llu), read by %d threads\n",
                static_cast<unsigned long long>(open), s.streams,
                static_cast<unsigned long long>(shared.streamsFailed.load()), s.readThreads);
    std::printf(
        "writes asked %d/s, done %.0f/s (%llu ok, %llu failed of %lld) over %.1f s; "
        "answer p50 %.1f ms, p99 %.1f ms\n",
        s.rate, static_cast<double>(shared.writesOk) / elapsed,
        static_cast<unsigned long long>(shared.writesOk.load()),
        static_cast<unsigned long long>(shared.writesFailed.load()),
        static_cast<long long>(shared.Writes()), elapsed, answers.Percentile(0.50),
        answers.Percentile(0.99));
    std::printf("events received %.0f/s\n", static_cast<double>(events) / elapsed);
    std::printf(
        "write-to-event, every write on every stream: p50 %.1f ms, p99 %.1f ms, "
        "max %.1f ms\n",
        latency.Percentile(0.50), latency.Percentile(0.99), latency.Max());
    std::printf("streams with the newest result %zu of %zu\n", upToDate, shared.seen.size());
    std::printf("cpu during the writes: server %.1f cores, driver %.1f cores\n",
                serverCpu / elapsed, ownCpu / elapsed);
    if (s.pid)
        std::printf("server RSS%s (peak%s), threads%s, descriptors %zu\n",
                    ProcStatus(s.pid, "VmRSS").c_str(), ProcStatus(s.pid, "VmHWM").c_str(),
                    peakThreads.c_str(), descriptors);
    std::fflush(stdout);
    // Streams end with the process; the kernel closes every socket at once.
    const bool allDone = shared.writesOk == static_cast<std::uint64_t>(shared.Writes());
    std::_Exit(allDone && upToDate == shared.seen.size() ? 0 : 1);
}
