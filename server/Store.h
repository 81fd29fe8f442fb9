#pragma once
// The server's storage: accounts, tokens and leaderboard records, behind one interface
// with an SQLite and a Redis implementation. Every call but WriteField may block (disk,
// network), so the server makes them on its worker pool, never on the event loop; a score
// write is queued to the store's own writer and answered on the loop. Calls are safe from
// several threads at once. A store that fails throws StoreError.
#include <utility>  // before asio: its awaitable.hpp uses std::exchange without including it

#include <array>
#include <boost/asio/any_io_executor.hpp>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Checked.h"
#include "ServerClock.h"

namespace lanesmith::server {

class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
// The store is there but cannot take more: its disk (or Redis's memory) is full.
class StoreFullError : public StoreError {
public:
    using StoreError::StoreError;
};

enum class TokenKind { Access = 1, Database = 2 };

struct StoredUser {
    Uid uid;
    std::string name;
    std::string passwordHash;
};

// One leaderboard record; scores are indexed by ScoreIndex().
struct LeaderRecord {
    Uid uid;
    std::optional<std::string> name;
    std::array<std::optional<double>, 3> scores;
};

// A player's place on one board: 1 + the records with a strictly greater value, of
// `total` records above zero. A record of 0 (a sign-in posts one) takes no place.
struct BoardPlace {
    std::int64_t rank = 0;
    double value = 0;
    std::int64_t total = 0;
};

// Unix time in milliseconds, the unit of token expiries.
// The server clock's wall time (ServerClock.h).
UnixMillis NowMillis();

// A live token: whose it is and until when.
struct FoundToken {
    Uid uid;
    UnixMillis expires = 0;
};

class Store {
public:
    virtual ~Store() = default;

    // Where the data lives, for the start line (never a password).
    virtual std::string Describe() const = 0;
    // What a crash may lose of the writes it has acknowledged, for the log at start.
    virtual std::string LossOnCrash() const = 0;

    // None when the name is taken (in any case).
    virtual std::optional<Uid> CreateUser(const UserName& name, const std::string& passwordHash,
                                          const std::string& email) = 0;
    virtual std::optional<StoredUser> FindUser(const UserName& name) = 0;
    virtual std::optional<std::string> NameOf(Uid uid) = 0;

    // Tokens are kept only as hashes; an expired one is never found.
    virtual void PutToken(const std::string& tokenHash, TokenKind kind, Uid uid,
                          UnixMillis expires) = 0;
    virtual std::optional<FoundToken> FindToken(const std::string& tokenHash, TokenKind kind) = 0;
    // Finds the token and revokes it in one step, so that it serves once.
    virtual std::optional<Uid> TakeToken(const std::string& tokenHash, TokenKind kind) = 0;

    // Writes one member of `uid`'s record without blocking, called from the event loop
    // `loop`. Scores keep the best: a lower value leaves the stored one. `done` runs on
    // `loop` once the write is stored, with null or the error, and whether the record
    // changed; completions come in the order of the calls from one loop.
    using WriteDone = std::function<void(std::exception_ptr, bool)>;
    virtual void WriteField(Uid uid, const FieldValue& value,
                            const boost::asio::any_io_executor& loop, WriteDone done) = 0;
    // The `limit` records with the largest `field`, smallest first; ties by uid text.
    virtual std::vector<LeaderRecord> TopRecords(Field field, int limit) = 0;
    // None when `uid` has no record above zero on the board.
    virtual std::optional<BoardPlace> PlaceOf(Field field, Uid uid) = 0;

    // Called (from any thread) when a write through another server instance changed the
    // records. Set once, before the server starts.
    virtual void SetRemoteChangeListener(std::function<void()> listener) { (void)listener; }
    // Threads the store runs of its own (counted against the worker pool).
    virtual int OwnThreads() const { return 0; }
    // Makes everything written durable; the last call before the store is destroyed.
    virtual void Flush() {}
};

// How a store is opened, beyond its address.
struct StoreSettings {
    std::string redisPassword;  // from a file or the environment, never the command line
    bool redisVolatileOk = false;  // run on a Redis without its append-only file
    bool sqliteSynchronousFull = true;  // false: synchronous=NORMAL
    int eventLoops = 1;  // the server's event loops, which make the score writes
};

// "sqlite:PATH" or "redis://[USER@]HOST:PORT[/DB]". Throws StoreError with a message for
// the host when the store cannot be opened, or would not keep what it acknowledges.
std::unique_ptr<Store> OpenStore(const std::string& board, const StoreSettings& settings = {});

}  // namespace lanesmith::server
