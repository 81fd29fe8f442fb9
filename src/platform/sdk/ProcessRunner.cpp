/*
 * Starts a child process with posix_spawnp, gathers its output through one pipe and turns its end
 * into a Result. Run computes a single deadline that Collect and then Reap share, so time spent
 * reading is taken from the time left for waiting. Reading comes first because a child that fills
 * an undrained pipe blocks and would not exit.
 */
#include "platform/sdk/ProcessRunner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

extern char** environ;

namespace lanesmith::engine {
namespace {

constexpr std::size_t kMaxOutput = 64 * 1024;

using Clock = std::chrono::steady_clock;

// Rounds down to whole milliseconds and stops at 0, since poll takes a negative timeout as no
// limit; 0.4 ms left gives 0.
int MillisecondsLeft(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Reads until the program closes its end of the pipe or the deadline passes.
void Collect(int fd, Clock::time_point deadline, std::string& output) {
    char buffer[4096];
    while (true) {
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, MillisecondsLeft(deadline));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return;
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        // Bytes past the cap are still read, then dropped, so a program with much to say does not
        // block on a full pipe. With 65000 bytes held, a read of 4096 appends 536 and reaches
        // 65536.
        if (output.size() < kMaxOutput)
            output.append(buffer,
                          std::min(static_cast<std::size_t>(n), kMaxOutput - output.size()));
    }
}

// Waits for `pid` until the deadline; kills it then. Returns the wait status, or -1.
int Reap(pid_t pid, Clock::time_point deadline, bool& timedOut) {
    int status = 0;
    while (true) {
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) return status;
        if (done < 0 && errno != EINTR) return -1;
        // Tested after waitpid, so a program that has already ended keeps its own status even when
        // the deadline passed while reading.
        if (Clock::now() >= deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    timedOut = true;
    ::kill(pid, SIGKILL);
    // Collects the killed child, which would otherwise stay a zombie.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

}  // namespace

ProcessRunner::Result ProcessRunner::Run(const std::vector<std::string>& argv,
                                         double timeoutSeconds) {
    Result result;
    if (argv.empty()) {
        result.error = "no program given";
        return result;
    }
    // The pointers refer to the strings in argv, which outlive the spawn; the extra slot is for
    // the null that ends the vector.
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);

    int pipeFds[2];
    // Close-on-exec keeps both pipe ends out of the child; the copies that dup2 puts on its
    // standard output and error do not carry the flag.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        result.error = std::string("cannot make a pipe: ") + std::strerror(errno);
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
    pid_t pid = -1;
    const int spawnError = ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    // The parent's write end is closed along with this, before reading: while it stayed open,
    // Collect would not see the end of the output.
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (spawnError != 0) {
        ::close(pipeFds[0]);
        // posix_spawnp returns the error number and does not report it through errno.
        result.error = "cannot run " + argv[0] + ": " + std::strerror(spawnError);
        return result;
    }
    result.started = true;

    const auto deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(
                           std::chrono::duration<double>(timeoutSeconds > 0 ? timeoutSeconds : 0));
    Collect(pipeFds[0], deadline, result.output);
    ::close(pipeFds[0]);
    const int status = Reap(pid, deadline, result.timedOut);
    if (result.timedOut) {
        result.error = argv[0] + " did not finish within " + std::to_string(timeoutSeconds) + " s";
    } else if (status >= 0 && WIFEXITED(status)) {
        result.exitCode = WEXITSTATUS(status);
        if (result.exitCode != 0)
            result.error = argv[0] + " exited with " + std::to_string(result.exitCode);
    } else {
        // Reached when a signal ended the program or waitpid failed; exitCode stays -1.
        result.error = argv[0] + " ended abnormally";
    }
    return result;
}

std::string ProcessRunner::FindOnPath(const std::string& name) {
    if (name.empty() || name.find('/') != std::string::npos) return {};
    const char* path = std::getenv("PATH");
    if (!path) return {};
    std::string_view rest(path);
    // Goes through PATH from left to right, and the first match wins. Empty entries are skipped:
    // with "/usr/bin::/bin" and the name "ls" it tries /usr/bin/ls, then /bin/ls.
    while (true) {
        const std::size_t colon = rest.find(':');
        const std::string_view dir = rest.substr(0, colon);
        if (!dir.empty()) {
            std::string candidate(dir);
            candidate += '/';
            candidate += name;
            if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        }
        if (colon == std::string_view::npos) return {};
        rest.remove_prefix(colon + 1);
    }
}

}  // namespace lanesmith::engine
