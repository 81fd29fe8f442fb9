#pragma once
// Real processes for the tests: a lanesmith-server on a free loopback port, and a Redis
// server on a free port in its own temporary folder. Each is stopped by its destructor
// (SIGTERM, then SIGKILL if it does not end), so no test leaves a process behind.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/EngineHarness.h"

namespace lanesmith::testing {

// A child process with its standard output (and, if asked, its standard error) on a pipe.
class ChildProcess {
public:
    ChildProcess(const std::string& program, const std::vector<std::string>& args,
                 bool withErrors = false) {
        int out[2];
        if (::pipe(out) != 0) throw std::runtime_error("pipe failed");
        pid_ = ::fork();
        if (pid_ < 0) throw std::runtime_error("fork failed");
        if (pid_ == 0) {
            ::dup2(out[1], STDOUT_FILENO);
            if (withErrors) ::dup2(out[1], STDERR_FILENO);
            ::close(out[0]);
            ::close(out[1]);
            std::vector<char*> argv;
            argv.push_back(const_cast<char*>(program.c_str()));
            for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(program.c_str(), argv.data());
            ::_exit(127);
        }
        ::close(out[1]);
        stdout_ = out[0];
    }
    ~ChildProcess() { Stop(); }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Reads standard output until a line contains `text`; the line, or "" on time-out/exit.
    std::string WaitForLine(const std::string& text, double seconds = 20) {
        const auto deadline = Deadline(seconds);
        while (std::chrono::steady_clock::now() < deadline) {
            for (auto end = output_.find('\n'); end != std::string::npos;
                 end = output_.find('\n')) {
                std::string line = output_.substr(0, end);
                output_.erase(0, end + 1);
                if (line.find(text) != std::string::npos) return line;
            }
            pollfd p{stdout_, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            char buffer[4096];
            const ssize_t n = ::read(stdout_, buffer, sizeof buffer);
            if (n <= 0) return "";
            output_.append(buffer, static_cast<std::size_t>(n));
        }
        return "";
    }

    // SIGTERM, and the exit status (-1 when it had to be killed).
    int Stop(int signal = SIGTERM, double seconds = 10) {
        if (pid_ <= 0) return status_;
        ::kill(pid_, signal);
        const auto deadline = Deadline(seconds);
        int status = 0;
        while (::waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, &status, 0);
                status = -1;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        pid_ = -1;
        for (char buffer[4096];;) {  // what it wrote last
            const ssize_t n = ::read(stdout_, buffer, sizeof buffer);
            if (n <= 0) break;
            output_.append(buffer, static_cast<std::size_t>(n));
        }
        ::close(stdout_);
        status_ = status == -1 ? -1 : (WIFEXITED(status) ? WEXITSTATUS(status) : 128);
        return status_;
    }
    pid_t pid() const { return pid_; }
    // What it wrote that no WaitForLine has taken; complete once it has stopped.
    const std::string& output() const { return output_; }

private:
    static std::chrono::steady_clock::time_point Deadline(double seconds) {
        return std::chrono::steady_clock::now() +
               std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                   std::chrono::duration<double>(seconds));
    }
    pid_t pid_ = -1;
    int stdout_ = -1;
    int status_ = -1;
    std::string output_;
};

// A port nothing listens on at this moment.
inline int FreeLoopbackPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), len) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        ::close(fd);
        throw std::runtime_error("no free port on 127.0.0.1");
    }
    ::close(fd);
    return ntohs(addr.sin_port);
}

// A socket connected to 127.0.0.1:port, or -1.
inline int ConnectLoopback(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) return fd;
    ::close(fd);
    return -1;
}

inline bool Accepts(int port) {
    const int fd = ConnectLoopback(port);
    if (fd >= 0) ::close(fd);
    return fd >= 0;
}

// Whether process `pid` holds the socket listening on 127.0.0.1:`port`. Something
// answering there may be another test's server: it can take a port between
// FreeLoopbackPort and the bind, or while a server is down for a restart.
inline bool ListensOn(pid_t pid, int port) {
    char local[16];
    std::snprintf(local, sizeof local, "0100007F:%04X", port);
    std::ifstream table("/proc/net/tcp");
    std::string line, inode;
    std::getline(table, line);  // the column names
    while (inode.empty() && std::getline(table, line)) {
        std::istringstream row(line);
        std::string slot, address, remote, state, queues, timer, retransmits, uid, timeout;
        row >> slot >> address >> remote >> state >> queues >> timer >> retransmits >> uid >>
            timeout;
        if (address == local && state == "0A") row >> inode;  // 0A: listening
    }
    if (inode.empty()) return false;
    std::error_code ec;
    for (const auto& fd :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
        std::error_code unreadable;
        if (std::filesystem::read_symlink(fd.path(), unreadable) == "socket:[" + inode + "]")
            return true;
    }
    return false;
}

// redis-server on a free port, keeping its append-only file in a temporary folder (as the
// server asks of a Redis); `extra` settings override.
class RedisProcess {
public:
    explicit RedisProcess(std::vector<std::string> extra = {}) : extra_(std::move(extra)) {
        for (int attempt = 0; attempt < 5 && !process_; ++attempt) {
            port_ = FreeLoopbackPort();
            Start();
        }
        if (!process_) throw std::runtime_error("redis-server did not start");
    }
    ~RedisProcess() { Stop(); }
    RedisProcess(const RedisProcess&) = delete;
    RedisProcess& operator=(const RedisProcess&) = delete;
    std::string url() const { return "redis://127.0.0.1:" + std::to_string(port_); }
    // Ends it, as an upgrade would; Start() brings it back on the same port with what its
    // append-only file kept.
    void Stop() {
        Resume();  // a stopped process would not hear the SIGTERM
        process_.reset();
    }
    // Ends it at once, as a crash would.
    void Kill() {
        if (process_) process_->Stop(SIGKILL);
        process_.reset();
    }
    // Stops it answering while its connections stay open, as a hung Redis does (SIGSTOP);
    // Resume() lets it go on (SIGCONT).
    // Returns once every thread of Redis has stopped: the signal is only queued by kill,
    // and a Redis still running for a moment would answer what is sent next.
    void Pause() {
        if (!process_) return;
        ::kill(process_->pid(), SIGSTOP);
        for (int i = 0; i < 400 && !Stopped(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    void Resume() {
        if (process_) ::kill(process_->pid(), SIGCONT);
    }
    // Whether every thread of the process is in the stopped state.
    bool Stopped() const {
        std::error_code ec;
        const std::string tasks = "/proc/" + std::to_string(process_->pid()) + "/task";
        bool any = false;
        for (const auto& task : std::filesystem::directory_iterator(tasks, ec)) {
            std::ifstream stat(task.path() / "stat");
            std::string line;
            std::getline(stat, line);
            // The state follows the command name, which is in parentheses.
            const std::size_t close = line.rfind(')');
            if (close == std::string::npos || close + 2 >= line.size()) return false;
            if (line[close + 2] != 'T' && line[close + 2] != 't') return false;
            any = true;
        }
        return any;
    }
    void Start() {
        std::vector<std::string> args{"--port",        std::to_string(port_),
                                      "--bind",        "127.0.0.1",
                                      "--dir",         dir_.path().string(),
                                      "--save",        "",
                                      "--appendonly",  "yes",
                                      "--appendfsync", "everysec",
                                      "--loglevel",    "warning"};
        args.insert(args.end(), extra_.begin(), extra_.end());
        process_ = std::make_unique<ChildProcess>(LANESMITH_REDIS_SERVER, args);
        bool up = false;
        for (int i = 0; i < 500 && !up; ++i) {
            up = Ready();
            if (!up) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // Another test's Redis that took the port must not pass for this one.
        if (!up || !ListensOn(process_->pid(), port_)) process_.reset();
    }
    bool running() const { return process_ != nullptr; }

private:
    // Answering PING: it accepts connections while it still loads its file, and answers
    // them with LOADING until it is done. (A password refuses PING, but only once loaded.)
    bool Ready() const {
        const int fd = ConnectLoopback(port_);
        if (fd < 0) return false;
        ::send(fd, "PING\r\n", 6, MSG_NOSIGNAL);
        char reply[64] = {};
        pollfd p{fd, POLLIN, 0};
        const bool answered = ::poll(&p, 1, 1000) > 0 && ::recv(fd, reply, sizeof reply - 1, 0) > 0;
        ::close(fd);
        return answered && std::string(reply).rfind("-LOADING", 0) != 0;
    }

    TempDir dir_;
    std::vector<std::string> extra_;
    int port_ = 0;
    std::unique_ptr<ChildProcess> process_;
};

// lanesmith-server on a free loopback port; `store` as for --store.
class ServerProcess {
public:
    // With `captureLog`, its log (standard error) is kept for output() instead of shown.
    explicit ServerProcess(const std::string& store, std::vector<std::string> extra = {},
                           bool captureLog = false) {
        std::vector<std::string> args{"--listen", "127.0.0.1:0", "--store", store, "--threads", "2",
                                      "--workers", "2", "--password-cost", "minimum",
                                      // the tests sign up many players from one address
                                      "--registrations-per-address", "1000000"};
        args.insert(args.end(), extra.begin(), extra.end());
        process_ = std::make_unique<ChildProcess>(LANESMITH_SERVER_BINARY, args, captureLog);
        const std::string line = process_->WaitForLine("listening on http://");
        const auto at = line.find("http://");
        if (at == std::string::npos) throw std::runtime_error("lanesmith-server did not start");
        const auto end = line.find(' ', at);
        url_ = line.substr(at, end - at);
        port_ = std::stoi(url_.substr(url_.rfind(':') + 1));
    }
    const std::string& url() const { return url_; }
    int port() const { return port_; }
    // Ends the server as SIGTERM does; its exit status.
    int Stop() { return process_->Stop(); }
    // Ends it at once, as a crash would.
    void Kill() { process_->Stop(SIGKILL); }
    const std::string& output() const { return process_->output(); }

private:
    std::unique_ptr<ChildProcess> process_;
    std::string url_;
    int port_ = 0;
};

}  // namespace lanesmith::testing
