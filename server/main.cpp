// lanesmith-server: the game's own server. See server/README.md.
#include <utility>  // before asio: its awaitable.hpp uses std::exchange without including it

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <thread>

#include "Credentials.h"
#include "EventLoops.h"
#include "HashingPool.h"
#include "HttpServer.h"
#include "LiveQueries.h"
#include "LoginThrottle.h"
#include "Router.h"
#include "ServerLog.h"
#include "ServerOptions.h"
#include "StaticFiles.h"
#include "Store.h"
#include "WorkerPool.h"

namespace asio = boost::asio;
using namespace lanesmith::server;

namespace {

// The game's own assets, found the way the game finds them (beside a build, or
// PREFIX/share/lanesmith when installed); else the source tree's.
std::filesystem::path DefaultTablesDir() {
    const std::filesystem::path found = FindTablesDir("/proc/self/exe");
    return found.empty() ? std::filesystem::path(LANESMITH_SOURCE_ASSETS) / "Datas" : found;
}

// Raises the soft limit on open descriptors as far as the hard limit allows (a common
// default is 1024), and returns it.
std::size_t RaiseDescriptorLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return 1024;
    if (limit.rlim_cur < limit.rlim_max) {
        rlimit raised = limit;
        raised.rlim_cur = limit.rlim_max;
        if (::setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
    }
    return static_cast<std::size_t>(limit.rlim_cur);
}

// The Redis password: from --redis-password-file, else LANESMITH_REDIS_PASSWORD, else the
// service manager's credential; never from the command line, which any local user can read.
// False (and `error` set) when a named file cannot be read.
bool ReadRedisPassword(const ServerOptions& options, std::string& password, std::string& error) {
    std::filesystem::path file = options.redisPasswordFile;
    if (file.empty()) {
        if (const char* given = std::getenv("LANESMITH_REDIS_PASSWORD"); given && *given) {
            password = given;
            return true;
        }
        const char* credentials = std::getenv("CREDENTIALS_DIRECTORY");
        if (!credentials || !*credentials) return true;
        file = std::filesystem::path(credentials) / "redis-password";
        if (!std::filesystem::exists(file)) return true;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read the Redis password from " + file.string();
        return false;
    }
    password.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    while (!password.empty() && (password.back() == '\n' || password.back() == '\r'))
        password.pop_back();
    return true;
}

// Descriptors kept back from connections: the listener, the store, logs, Redis's pool.
constexpr std::size_t kReservedDescriptors = 128;

int Run(ServerOptions options) {
    if (!InitCredentials()) {
        std::cerr << "lanesmith-server: cannot start libsodium\n";
        return 1;
    }
    // A peer that hangs up (a client, Redis) must give an error, not end the process.
    std::signal(SIGPIPE, SIG_IGN);
    if (options.store.empty()) options.store = "sqlite:" + (GameDataDir() / "server.db").string();
    if (options.tablesDir.empty()) options.tablesDir = DefaultTablesDir();
    std::error_code missing;
    if (!options.webDir.empty() &&
        !std::filesystem::is_regular_file(options.webDir / "index.html", missing)) {
        std::cerr << "lanesmith-server: --web " << options.webDir.string()
                  << " holds no index.html (build it with scripts/web)\n";
        return 2;
    }
    const int threads = options.threads > 0
                            ? options.threads
                            : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));

    StoreSettings storeSettings;
    storeSettings.redisVolatileOk = options.redisVolatileOk;
    storeSettings.sqliteSynchronousFull = options.sqliteSynchronousFull;
    storeSettings.eventLoops = threads;
    std::string error;
    if (!ReadRedisPassword(options, storeSettings.redisPassword, error)) {
        std::cerr << "lanesmith-server: " << error << "\n";
        return 1;
    }
    std::unique_ptr<Store> store;
    try {
        store = OpenStore(options.store, storeSettings);
    } catch (const StoreError& e) {
        std::cerr << "lanesmith-server: " << e.what() << "\n";
        return 1;
    }
    LogLine(store->LossOnCrash());

    EventLoops loops(threads);
    asio::io_context& io = loops.Main();
    // The store's own threads come out of the workers' share: cores + workers in all.
    const int poolThreads = std::max(1, options.workers - store->OwnThreads());
    WorkerPool workers(poolThreads);
    HashingPool hashing(options.hashers);
    LiveQueries live(*store, workers, loops, options.maxStreamsPerAddress);
    LoginThrottle throttle(options.registrationsPerAddress);
    RouterSettings settings;
    settings.gameCode = options.gameCode;
    settings.pingPath = options.pingPath;
    settings.tablesDir = options.tablesDir;
    if (!options.webDir.empty()) settings.webFiles = std::make_shared<StaticFiles>(options.webDir);
    settings.accessTokenTtl = options.accessTokenTtl;
    settings.databaseTokenTtl = options.databaseTokenTtl;
    settings.passwordCost = options.passwordCost;
    Router router(settings, *store, workers, hashing, live, throttle);

    HttpLimits limits;
    limits.readTimeout = options.readTimeout;
    limits.keepAliveInterval = options.keepAliveInterval;
    limits.trustForwardedFor = options.trustForwardedFor;
    const std::size_t descriptors = RaiseDescriptorLimit();
    const std::size_t room = descriptors > 2 * kReservedDescriptors
                                 ? descriptors - kReservedDescriptors
                                 : descriptors / 2;
    limits.maxConnections = options.maxConnections > 0
                                ? std::min<std::size_t>(options.maxConnections, room)
                                : room;
    limits.maxConnectionsPerAddress = static_cast<std::size_t>(options.maxConnectionsPerAddress);
    HttpServer server(loops, limits, router, live);
    asio::ip::tcp::endpoint bound;
    try {
        // A name such as localhost listens on its first address.
        asio::ip::tcp::resolver resolver(io);
        const auto found = resolver.resolve(options.listenHost, std::to_string(options.listenPort),
                                            asio::ip::resolver_base::passive);
        bound = server.Listen(found.begin()->endpoint());
    } catch (const std::exception& e) {
        std::cerr << "lanesmith-server: cannot listen on " << options.listenHost << ":"
                  << options.listenPort << ": " << e.what() << "\n";
        return 1;
    }
    store->SetRemoteChangeListener([&live] { live.Changed(); });

    asio::signal_set signals(io, SIGINT, SIGTERM);
    asio::steady_timer poll(io);
    std::chrono::steady_clock::time_point deadline;
    // Ends the loop once every connection has closed, or after a grace period: a client
    // that never reads its last bytes must not hold the exit.
    std::function<void()> waitForClose = [&] {
        if (server.OpenConnections() == 0 || std::chrono::steady_clock::now() > deadline) {
            loops.Stop();
            return;
        }
        poll.expires_after(std::chrono::milliseconds(20));
        poll.async_wait([&](boost::system::error_code ec) {
            if (!ec) waitForClose();
        });
    };
    signals.async_wait([&](boost::system::error_code ec, int) {
        if (ec) return;
        LogLine("stopping: closing connections and streams");
        server.Stop();
        deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        waitForClose();
    });
    server.Start();

    const std::string host = bound.address().is_v6() ? "[" + bound.address().to_string() + "]"
                                                     : bound.address().to_string();
    std::cout << "lanesmith-server " << LANESMITH_VERSION << " listening on http://" << host << ":"
              << bound.port() << " (store " << store->Describe() << ", tables "
              << options.tablesDir.string()
              << (options.webDir.empty() ? "" : ", web build " + options.webDir.string()) << ", "
              << threads << " threads + " << options.workers << " workers + " << options.hashers
              << " hashers, up to " << limits.maxConnections << " connections)" << std::endl;

    loops.Run();

    store->SetRemoteChangeListener(nullptr);
    hashing.Join();
    workers.Join();
    try {
        store->Flush();
    } catch (const StoreError& e) {
        LogLine(std::string("store: ") + e.what());
    }
    LogLine("stopped");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const auto parsed = ParseServerOptions(std::vector<std::string>(argv + 1, argv + argc));
    // Tested before help and version, so a bad option wins over --help. Exit code 2 marks a bad
    // command line, 1 a failed start.
    if (!parsed.error.empty()) {
        std::cerr << "lanesmith-server: " << parsed.error << "\n";
        return 2;
    }
    if (parsed.options.help) {
        std::cout << ServerHelpText();
        return 0;
    }
    if (parsed.options.version) {
        std::cout << "lanesmith-server " << LANESMITH_VERSION << "\n";
        return 0;
    }
    return Run(parsed.options);
}
