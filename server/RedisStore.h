#pragma once
// The shared store: one Redis server that several server instances use at once. A hash per
// account and per record, a sorted set per board, tokens as keys whose TTL is their expiry,
// and a pub/sub channel on which every write that changed a record is announced, so that
// each instance refreshes its own live streams. Writes that must not interleave (a new
// account, a best-score update) are single Lua scripts. Commands go as argument vectors,
// never as formatted text.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "RedisScripts.h"
#include "Store.h"

struct redisContext;

namespace lanesmith::server {

// A Lua script and its digest, by which Redis runs it once it has it.
struct LoadedScript {
    const char* text;
    std::string sha;
};

// How long a Redis command may wait for its reply before the store counts Redis as gone.
inline constexpr std::chrono::milliseconds kRedisCommandTimeout{5000};

// redis://[USER@]HOST[:PORT][/DB]; a password in it is refused, since any local user can
// read a command line.
struct RedisAddress {
    std::string host;
    int port = 6379;
    int database = 0;
    std::string user;
    std::string password;
    // Throws StoreError on a malformed address.
    static RedisAddress Parse(const std::string& url);
};

class RedisWriter;

class RedisStore final : public Store {
public:
    // Throws StoreError when Redis cannot be reached, or keeps no append-only file and
    // settings.redisVolatileOk is not set.
    RedisStore(const std::string& url, const StoreSettings& settings);
    ~RedisStore() override;
    RedisStore(const RedisStore&) = delete;
    RedisStore& operator=(const RedisStore&) = delete;

    std::string Describe() const override;
    std::string LossOnCrash() const override { return lossOnCrash_; }
    std::optional<Uid> CreateUser(const UserName& name, const std::string& passwordHash,
                                  const std::string& email) override;
    std::optional<StoredUser> FindUser(const UserName& name) override;
    std::optional<std::string> NameOf(Uid uid) override;
    void PutToken(const std::string& tokenHash, TokenKind kind, Uid uid,
                  UnixMillis expires) override;
    std::optional<FoundToken> FindToken(const std::string& tokenHash, TokenKind kind) override;
    std::optional<Uid> TakeToken(const std::string& tokenHash, TokenKind kind) override;
    // On a writer of the store's (RedisWriter): a thread with a connection of its own,
    // shared by the loops that use it.
    void WriteField(Uid uid, const FieldValue& value, const boost::asio::any_io_executor& loop,
                    WriteDone done) override;
    // Ends the writers; writes still waiting fail.
    void Flush() override;
    std::vector<LeaderRecord> TopRecords(Field field, int limit) override;
    std::optional<BoardPlace> PlaceOf(Field field, Uid uid) override;
    void SetRemoteChangeListener(std::function<void()> listener) override;
    int OwnThreads() const override { return 1; }  // the subscriber

    class Connection;

private:
    std::unique_ptr<Connection> Acquire();
    void Release(std::unique_ptr<Connection> connection);
    // Runs `use` on a pooled connection; a connection that failed is dropped, not reused.
    template <class F>
    auto With(F use);
    void Listen();
    void StopListening();

    // Reads Redis's persistence settings into lossOnCrash_; false without the append-only file.
    bool ReadPersistence();
    // The digests of the scripts, for EVALSHA.
    void LoadScripts();
    // The writer of the calling thread: the loops take the writers in turn.
    RedisWriter& WriterOfThisThread();

    RedisAddress address_;
    std::string lossOnCrash_;
    std::string instanceId_;  // tells this instance's own announcements apart
    LoadedScript createUser_{redis_scripts::kCreateUser, {}};
    LoadedScript writeField_{redis_scripts::kWriteField, {}};
    std::vector<std::unique_ptr<RedisWriter>> writers_;
    std::atomic<unsigned> nextWriter_{0};
    const std::uint64_t id_;  // tells the threads' choice of writer apart from another store's
    std::mutex poolMutex_;
    std::vector<std::unique_ptr<Connection>> idle_;

    std::function<void()> listener_;
    std::thread subscriber_;
    std::atomic<bool> stopping_{false};
    std::mutex subscriberMutex_;
    std::condition_variable subscriberWake_;
    int subscriberFd_ = -1;
};

}  // namespace lanesmith::server
