// What each store keeps when a part of the system is killed, what the server says at start
// about it, and how it gets the Redis password without a command line showing it.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <thread>

#include "ServerTestSupport.h"

namespace lanesmith::testing {
namespace {

// Players writing ever higher scores while something is killed; remembers the best score
// the server acknowledged for each.
class Writers {
public:
    // Accounts are signed up one after another before a thread exists, so the threads of Start()
    // can read accounts_ without a lock.
    Writers(const std::string& url, int players) : url_(url) {
        Api api(url);
        for (int i = 0; i < players; ++i) accounts_.push_back(api.SignUp("writer" + std::to_string(i)));
    }
    // Each account gets a thread and an Api of its own, so the writes of different players overlap
    // while those of one player stay in order.
    void Start() {
        for (std::size_t i = 0; i < accounts_.size(); ++i)
            threads_.emplace_back([this, i] {
                Api api(url_);
                // The score rises even after a failed write, so no value is tried twice. stop_ is
                // looked at between writes: a request under way finishes or fails before its
                // thread ends.
                for (int score = 1; !stop_; ++score) {
                    // A write without a 200 may or may not have reached the store, so it is not
                    // recorded. If 7 was acknowledged and 8 was stored but its answer never came,
                    // Lost() finds 8 against 7 and reports nothing.
                    if (api.Write(accounts_[i], "max_dps", std::to_string(score)) != 200) continue;
                    std::lock_guard lock(mutex_);
                    // Plain assignment keeps the best score, because one thread alone writes this
                    // player's entry and its scores only go up.
                    acknowledged_[accounts_[i].uid] = score;
                    ++total_;
                }
            });
    }
    // May be called twice: the first call empties threads_, so the destructor's call joins
    // nothing. stop_ stays set, so threads from a later Start() would write nothing.
    void Stop() {
        stop_ = true;
        for (auto& thread : threads_) thread.join();
        threads_.clear();
    }
    // Destroying a std::thread that is still joinable ends the whole process, so the threads are
    // joined here too when a failed ASSERT leaves the test early.
    ~Writers() { Stop(); }
    int total() {
        std::lock_guard lock(mutex_);
        return total_;
    }
    // Gives up after 20 seconds without reporting it, so fewer writes than asked for may have been
    // acknowledged when it returns.
    void WaitFor(int writes) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (total() < writes && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Players whose stored best is below what the server acknowledged.
    std::vector<std::string> Lost(const std::string& url) {
        // Reads acknowledged_ without the mutex, so Stop() must have joined the writers first. The
        // address is a parameter because the server asked may be a newly started one.
        Api api(url);
        std::vector<std::string> lost;
        for (const auto& [uid, score] : acknowledged_) {
            const auto json = api.Get("/rank/qf_lb?orderBy=max_dps&uid=" + uid).json();
            // Acknowledged scores begin at 1, so -1 makes a reply that is not JSON, or one without
            // the field, count as a lost write.
            double value = -1;
            if (json) json->ReadField("value", value);
            if (value < score) lost.push_back(uid + " kept " + std::to_string(value) + " of " + std::to_string(score));
        }
        return lost;
    }

private:
    std::string url_;
    std::vector<Account> accounts_;
    std::vector<std::thread> threads_;
    std::atomic<bool> stop_{false};
    // Guards acknowledged_ and total_, which the writer threads change while the test thread polls
    // total().
    std::mutex mutex_;
    // A player gets an entry with the first acknowledged write; one without an entry is not
    // checked by Lost().
    std::map<std::string, int> acknowledged_;
    int total_ = 0;
};

TEST(DurabilityTest, KillingTheServerUnderLoadLosesNoAcknowledgedWrite) {
    for (const char* kind : {"sqlite", "redis"}) {
        SCOPED_TRACE(kind);
        StoreUnderTest store(kind);
        auto server = std::make_unique<ServerProcess>(store.option());
        Writers writers(server->url(), 8);
        writers.Start();
        writers.WaitFor(400);
        // The kill comes before writers.Stop(), so that requests are still under way when the
        // server dies.
        server->Kill();
        writers.Stop();
        // With nothing acknowledged, Lost() would have nothing to compare and the test would pass
        // without proving anything.
        ASSERT_GT(writers.total(), 0);
        // The new process is started before the assignment destroys the old object; the Kill()
        // above is what keeps two servers from sharing the store.
        server = std::make_unique<ServerProcess>(store.option());
        EXPECT_EQ(writers.Lost(server->url()), std::vector<std::string>{});
    }
}

TEST(DurabilityTest, KillingRedisUnderLoadLosesNoAcknowledgedWriteWithItsAppendOnlyFile) {
    // With `everysec`, Redis may answer writes it has not yet handed to its file while an
    // earlier fsync is slow (a busy disk), so a kill can lose them; `always` writes (and
    // syncs) before it answers.
    RedisProcess redis({"--appendfsync", "always"});
    ServerProcess server(redis.url());
    Writers writers(server.url(), 8);
    writers.Start();
    writers.WaitFor(400);
    redis.Kill();
    writers.Stop();
    // Only Redis restarts. The server runs on, so the check below also needs it to find its way
    // back to Redis.
    redis.Start();
    ASSERT_TRUE(redis.running());
    EXPECT_EQ(writers.Lost(server.url()), std::vector<std::string>{});
}

TEST(DurabilityTest, TheStartSaysWhatACrashMayLoseAndARedisThatKeepsNothingIsRefused) {
    // One start of the server: the store's setup, the options added, and the text expected in its
    // output whether it starts or refuses.
    struct Case {
        const char* name;
        std::vector<std::string> redisArgs;  // empty: SQLite
        std::vector<std::string> serverArgs;
        int status;  // 0: it starts
        const char* says;
    };
    const Case cases[] = {
        {"sqlite", {}, {}, 0, "synchronous=FULL: an acknowledged write survives a crash of the server and a power loss"},
        {"sqlite normal", {}, {"--sqlite-synchronous", "normal"}, 0, "a power loss may lose the last ones"},
        {"redis everysec", {"--appendfsync", "everysec"}, {}, 0, "appendfsync everysec"},
        {"redis always", {"--appendfsync", "always"}, {}, 0, "survives a crash of Redis and a power loss"},
        {"redis without its file", {"--appendonly", "no"}, {}, 1, "keeps no append-only file"},
        {"redis without its file, told",
         {"--appendonly", "no"},
         {"--redis-volatile-ok"},
         0,
         "a crash of Redis loses every write since its last snapshot"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        // Declared before the server below, so it is destroyed after it and Redis outlives the
        // process that uses it.
        std::unique_ptr<RedisProcess> redis;
        std::string store = "sqlite:" + (dir.path() / "server.db").string();
        if (!c.redisArgs.empty()) {
            redis = std::make_unique<RedisProcess>(c.redisArgs);
            store = redis->url();
        }
        std::vector<std::string> args{"--listen", "127.0.0.1:0", "--store", store};
        args.insert(args.end(), c.serverArgs.begin(), c.serverArgs.end());
        ChildProcess server(LANESMITH_SERVER_BINARY, args, true);
        if (c.status == 0) {
            EXPECT_NE(server.WaitForLine(c.says), "");
            EXPECT_NE(server.WaitForLine("listening on"), "");
            server.Stop();
        } else {
            // A refusal must show in the exit status as well as in the message, which is looked
            // for once the process has ended.
            EXPECT_EQ(server.Stop(0, 20), c.status);
            EXPECT_NE(server.output().find(c.says), std::string::npos) << server.output();
        }
    }
}

TEST(DurabilityTest, TheRedisPasswordComesFromAFileOrTheEnvironmentNeverTheCommandLine) {
    RedisProcess redis({"--requirepass", "s3cret-pass"});
    TempDir dir;
    // The file's text ends in a line break, as an editor would leave it; the first case starts
    // only if the server does not take that as part of the password.
    const auto file = dir.path() / "redis-password";
    { std::ofstream(file) << "s3cret-pass\n"; }
    const std::string url = redis.url();
    const std::string withPassword = "redis://:s3cret-pass@" + url.substr(8);
    struct Case {
        const char* name;
        std::vector<std::string> args;
        const char* environment;  // LANESMITH_REDIS_PASSWORD, or null
        bool starts;
        const char* says;
    };
    const Case cases[] = {
        {"from a file", {"--store", url, "--redis-password-file", file.string()}, nullptr, true, ""},
        {"from the environment", {"--store", url}, "s3cret-pass", true, ""},
        {"in the address", {"--store", withPassword}, nullptr, false, "--redis-password-file"},
        {"none", {"--store", url}, nullptr, false, "NOAUTH"},
        {"an unreadable file", {"--store", url, "--redis-password-file", (dir.path() / "nope").string()}, nullptr, false, "cannot read the Redis password"},
    };
    // The cases share one Redis, so accounts of an earlier case are still there and each case that
    // starts needs a new name.
    int players = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set in the test's own environment for the child to inherit, and removed once the child
        // is started, so that the later cases run without it.
        if (c.environment) ::setenv("LANESMITH_REDIS_PASSWORD", c.environment, 1);
        std::vector<std::string> args{"--listen", "127.0.0.1:0"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        ChildProcess server(LANESMITH_SERVER_BINARY, args, true);
        ::unsetenv("LANESMITH_REDIS_PASSWORD");
        if (c.starts) {
            const std::string line = server.WaitForLine("listening on http://");
            // Must stop the test here: in an empty line the search below finds nothing, and substr
            // would throw.
            ASSERT_NE(line, "");
            const auto at = line.find("http://");
            // Takes the address up to the next space; if none follows, the count is large enough
            // for substr to take the rest of the line.
            Api api(line.substr(at, line.find(' ', at) - at));
            const Account player = api.SignUp("player" + std::to_string(++players));
            EXPECT_FALSE(player.uid.empty());
            EXPECT_EQ(api.Write(player, "max_dps", "1"), 200);  // writes go on their own connections
            server.Stop();
        } else {
            EXPECT_EQ(server.Stop(0, 20), 1);
            EXPECT_NE(server.output().find(c.says), std::string::npos) << server.output();
        }
        // Checked for every case, refusals included: the message that turns down a password in the
        // address must not repeat it.
        EXPECT_EQ(server.output().find("s3cret-pass"), std::string::npos) << server.output();
    }
}

// A small file system of its own, when the test may mount one (as root); removed after.
class SmallDisk {
public:
    SmallDisk() {
        const std::string command = "mount -t tmpfs -o size=2m lanesmith-test " + dir_.path().string();
        // The user is checked first, so without root the mount command is not even run.
        mounted_ = ::geteuid() == 0 && std::system((command + " 2>/dev/null").c_str()) == 0;
    }
    ~SmallDisk() {
        // Runs before the member dir_ is destroyed, so the directory is no longer a mount point by
        // then.
        if (mounted_) (void)!std::system(("umount " + dir_.path().string()).c_str());
    }
    bool mounted() const { return mounted_; }
    std::filesystem::path path() const { return dir_.path(); }
    // Fills what is left with one file; Free() removes it.
    void Fill() {
        (void)!std::system(("dd if=/dev/zero of=" + (dir_.path() / "filler").string() +
                            " bs=64k 2>/dev/null")
                               .c_str());
    }
    void Free() { std::filesystem::remove(dir_.path() / "filler"); }

private:
    TempDir dir_;
    bool mounted_ = false;
};

TEST(DurabilityTest, AFullDiskIsReportedAsFullAndWritesResumeWhenThereIsRoom) {
    // Declared before the server, so the server is gone, with its files closed, when the unmount
    // comes; a file system in use cannot be unmounted.
    SmallDisk disk;
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a small file system here (needs root)";
    ServerProcess server("sqlite:" + (disk.path() / "server.db").string(), {}, true);
    Api api(server.url());
    std::vector<Account> players;
    // Accounts are made while there is room, so the full disk meets only the writes counted below.
    for (int i = 0; i < 20; ++i) players.push_back(api.SignUp("player" + std::to_string(i)));
    disk.Fill();
    // Counts replies by status. Reading a status that never came adds it with 0, so the checks
    // below need no lookup first.
    std::map<int, int> statuses;
    // 600 writes in all. The letter differs from one round to the next (round 1 writes b, 25 z, 26
    // a), so each write really changes the stored name.
    for (int round = 1; round <= 30; ++round)
        for (const Account& player : players)
            ++statuses[api.Write(player, "name", "\"" + std::string(30, 'a' + round % 26) + "\"")];
    EXPECT_GT(statuses[507], 0);
    // A full disk has a status of its own, 507, and must not be reported as the general store
    // failure, 503.
    EXPECT_EQ(statuses[503], 0);
    disk.Free();
    // The same process must recover by itself: it is not restarted after the room comes back.
    EXPECT_EQ(api.Write(players[0], "max_dps", "5"), 200);
    ASSERT_EQ(server.Stop(), 0);
    EXPECT_NE(server.output().find("store full: sqlite: database or disk is full"), std::string::npos)
        << server.output();
}

}  // namespace
}  // namespace lanesmith::testing
