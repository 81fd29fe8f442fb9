/*
 * Keeps accounts, tokens, score records and leaderboards in Redis. Blocking calls run through
 * With, which lends a pooled connection to a callback, retries once if that connection broke, and
 * turns failures into exceptions. Score and name writes take another path: each calling thread is
 * tied to one of a few shared writers, which run a Lua script and report the outcome to a
 * completion callback. The same script announces changes on a channel, where a separate subscriber
 * thread listens for those of other instances. Construction checks persistence and loads the
 * scripts before it makes the writers; destruction stops the subscriber before it drops them.
 */
#include "RedisStore.h"

#include <hiredis/hiredis.h>
#include <sys/socket.h>


#include <algorithm>
#include <charconv>
#include <cstdio>
#include <limits>
#include <random>

#include "RedisWriter.h"
#include "RedisScripts.h"
#include "ServerLog.h"

namespace lanesmith::server {
namespace {

constexpr const char* kPrefix = "lanesmith:";
// WriteField publishes here and Listen subscribes here, so instances that should hear each other
// must use the same text.
constexpr const char* kChannel = "lanesmith:changes";
// Loops that share a score writer (RedisWriter). Fewer writers give Redis longer pipelines
// on fewer connections; more share out the writers' work of waking the loops. On 15 loops
// under the load bench, 3 to 5 writers did best, one and 15 (a connection a loop) worst.
constexpr int kLoopsAWriter = 4;


// Frees the whole reply tree, nested elements included, so a pointer into reply->element or str
// must not outlive its ReplyPtr.
struct ReplyDeleter {
    void operator()(redisReply* reply) const { freeReplyObject(reply); }
};
using ReplyPtr = std::unique_ptr<redisReply, ReplyDeleter>;

// Joins prefix, kind and id with colons: "record" and "7" give "lanesmith:record:7". The account
// script builds its user keys by hand in the same shape, so a change here must be matched in
// CreateUser.
std::string Key(std::string_view kind, std::string_view id) {
    return std::string(kPrefix) + std::string(kind) + ":" + std::string(id);
}
// The kind is part of the key, so a hash stored as one kind of token is not found when looked up
// as the other.
std::string TokenKey(TokenKind kind, const std::string& hash) {
    return Key(kind == TokenKind::Access ? "token:access" : "token:db", hash);
}
std::string RecordKey(Uid uid) {
    return Key("record", std::to_string(uid.number));
}
std::string BoardKey(Field field) {
    return Key("board", FieldName(field));
}

// The shortest text that reads back as exactly the same double, independent of the locale. PlaceOf
// relies on this: its exclusive bound has to equal the stored score, or the player would be
// counted as above themselves.
std::string NumberText(double value) {
    char text[32];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    return std::string(text, ec == std::errc() ? end : text);
}

// The whole text must be a number: "12.5" gives 12.5, while "12x", an empty string or a nil reply
// gives none.
std::optional<double> ParseDouble(const redisReply* reply) {
    if (!reply || reply->type != REDIS_REPLY_STRING) return std::nullopt;
    double value = 0;
    const auto [end, ec] = std::from_chars(reply->str, reply->str + reply->len, value);
    if (ec != std::errc() || end != reply->str + reply->len) return std::nullopt;
    return value;
}

// Takes both forms in which Redis returns whole numbers: an integer reply (a script's result,
// PTTL, ZCOUNT) and text (a hash field read with HGET). A nil reply, as for an unknown name, gives
// none.
std::optional<std::int64_t> ParseInteger(const redisReply* reply) {
    if (!reply) return std::nullopt;
    if (reply->type == REDIS_REPLY_INTEGER) return reply->integer;
    if (reply->type != REDIS_REPLY_STRING) return std::nullopt;
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(reply->str, reply->str + reply->len, value);
    if (ec != std::errc() || end != reply->str + reply->len) return std::nullopt;
    return value;
}

// A token's value, "uid:expires" (or "uid" alone, as older servers wrote it, whose TTL is
// its only expiry); none once expired by the server's clock.
std::optional<FoundToken> ParseTokenValue(const redisReply* reply) {
    if (!reply || reply->type != REDIS_REPLY_STRING) return std::nullopt;
    const std::string_view text(reply->str, reply->len);
    const auto colon = text.find(':');
    FoundToken token;
    // Stays in place for a value without a colon, so that the minimum taken in FindToken then
    // falls to the key's TTL.
    token.expires = std::numeric_limits<UnixMillis>::max();
    auto whole = [](std::string_view digits, std::int64_t& out) {
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), out);
        return ec == std::errc() && end == digits.data() + digits.size();
    };
    // With no colon, substr(0, npos) is the whole text. "7:5000" gives uid 7 and expiry 5000; "7"
    // gives uid 7 and the maximum expiry; "7:" is refused because no digits follow the colon.
    if (!whole(text.substr(0, colon), token.uid.number)) return std::nullopt;
    if (colon != std::string_view::npos &&
        (!whole(text.substr(colon + 1), token.expires) || token.expires <= NowMillis()))
        return std::nullopt;
    return token;
}

// An error reply as the exception it stands for: out of memory, or unable to write its
// files (a full disk), is a full store.
// Sixteen hex digits that tell this instance's announcements apart from the others'.
std::string NewInstanceId() {
    std::random_device random;
    // Two groups of eight digits and the closing null.
    char id[17];
    std::snprintf(id, sizeof id, "%08x%08x", random(), random());
    return id;
}

// Numbers start at 1, which leaves 0 for a thread that has not chosen a writer yet (see
// WriterOfThisThread). They are not reused within the process, unlike the address of a destroyed
// store.
std::uint64_t NewStoreId() {
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

[[noreturn]] void ThrowReplyError(const redisReply& reply) {
    const std::string error(reply.str, reply.len);
    if (error.rfind("OOM", 0) == 0 || error.rfind("MISCONF", 0) == 0)
        throw StoreFullError("redis: " + error);
    throw StoreError("redis: " + error);
}

// Copies the text out, so the result outlives the reply. Nil and replies of other types become an
// empty string; callers that must tell missing from empty check the type first.
std::string Text(const redisReply* reply) {
    return reply && reply->type == REDIS_REPLY_STRING ? std::string(reply->str, reply->len)
                                                      : std::string();
}

redisContext* Connect(const RedisAddress& address) {
    // Two seconds to connect; the limit for commands is set separately below, once the connection
    // stands.
    const timeval timeout{2, 0};
    redisContext* context = redisConnectWithTimeout(address.host.c_str(), address.port, timeout);
    if (!context) throw StoreError("redis: out of memory");
    // hiredis reports a failed connection through a context with err set, which still has to be
    // freed; the message is copied first because it lives inside the context.
    if (context->err) {
        const std::string message = context->errstr;
        redisFree(context);
        throw StoreError("redis: cannot connect to " + address.host + ":" +
                         std::to_string(address.port) + ": " + message);
    }
    constexpr auto ms = kRedisCommandTimeout.count();
    // A timeval holds seconds and microseconds: 2500 ms would become 2 s and 500000 us.
    const timeval commandTimeout{ms / 1000, (ms % 1000) * 1000};
    redisSetTimeout(context, commandTimeout);
    return context;
}

}  // namespace

// One connection to Redis, used by one thread at a time.
class RedisStore::Connection {
public:
    explicit Connection(const RedisAddress& address) : context_(Connect(address)) {
        // The destructor does not run for an object whose constructor throws, so a failed login or
        // SELECT has to free the context here.
        try {
            if (!address.password.empty()) {
                // With no user name, the one-argument AUTH logs in as Redis's default user. Login
                // comes before SELECT, which a Redis with a password refuses until then.
                if (address.user.empty())
                    Command({"AUTH", address.password});
                else
                    Command({"AUTH", address.user, address.password});
            }
            if (address.database != 0) Command({"SELECT", std::to_string(address.database)});
        } catch (...) {
            redisFree(context_);
            throw;
        }
    }
    ~Connection() { redisFree(context_); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // hiredis sets err on I/O, timeout and protocol failures but not for an error reply. With uses
    // the difference to decide between trying again and passing the error on.
    bool broken() const { return context_->err != 0; }
    redisContext* context() { return context_; }

    ReplyPtr Command(std::initializer_list<std::string_view> args) {
        return Command(std::vector<std::string_view>(args));
    }
    // Sends and waits for one reply. No earlier appended command may still have its reply unread,
    // or this would return that reply instead of its own.
    ReplyPtr Command(const std::vector<std::string_view>& args) {
        Append(args);
        return Next();
    }
    // Pipelining: append several commands, then read their replies in order.
    void Append(const std::vector<std::string_view>& args) {
        // Lengths go along with the pointers, so arguments may hold any bytes and need no closing
        // null. hiredis copies them into its output buffer during the call, which is why callers
        // may pass views of temporary strings.
        std::vector<const char*> argv;
        std::vector<std::size_t> lengths;
        for (auto arg : args) {
            argv.push_back(arg.data());
            lengths.push_back(arg.size());
        }
        if (redisAppendCommandArgv(context_, static_cast<int>(argv.size()), argv.data(),
                                   lengths.data()) != REDIS_OK)
            throw StoreError(std::string("redis: ") + context_->errstr);
    }
    // Throws on an error reply, which can leave later replies of a pipeline unread; With then
    // drops the connection instead of returning it to the pool.
    ReplyPtr Next() {
        ReplyPtr reply = NextOrError();
        if (reply->type == REDIS_REPLY_ERROR)
            ThrowReplyError(*reply);
        return reply;
    }
    // A script by its digest (EVALSHA); a Redis that has lost its script cache (it was
    // restarted) gets the whole text once (EVAL), which caches it again.
    ReplyPtr RunScript(const LoadedScript& script, std::vector<std::string_view> args) {
        // Puts the command and digest before the key count, keys and values. EVAL has the same
        // layout with the text in the digest's place, so the fallback replaces just the first two
        // entries.
        args.insert(args.begin(), {"EVALSHA", script.sha});
        Append(args);
        // Read without throwing, since a NOSCRIPT error is expected here and leads to the
        // fallback. Redis refuses such a call before running anything, so the second send does not
        // repeat a write.
        ReplyPtr reply = NextOrError();
        if (reply->type == REDIS_REPLY_ERROR &&
            std::string_view(reply->str, reply->len).starts_with("NOSCRIPT")) {
            args[0] = "EVAL";
            args[1] = script.text;
            return Command(args);
        }
        if (reply->type == REDIS_REPLY_ERROR)
            ThrowReplyError(*reply);
        return reply;
    }

private:
    ReplyPtr NextOrError() {
        // redisGetReply first writes out whatever has been appended and then blocks for the next
        // reply; a reply already buffered is returned at once.
        void* raw = nullptr;
        if (redisGetReply(context_, &raw) != REDIS_OK || !raw)
            throw StoreError(std::string("redis: ") + context_->errstr);
        return ReplyPtr(static_cast<redisReply*>(raw));
    }
    redisContext* context_;
};

RedisAddress RedisAddress::Parse(const std::string& url) {
    RedisAddress address;
    std::string_view rest(url);
    if (rest.rfind("redis://", 0) != 0) throw StoreError("a Redis address starts with redis://");
    rest.remove_prefix(8);
    if (const auto at = rest.rfind('@'); at != std::string_view::npos) {
        const std::string_view user = rest.substr(0, at);
        if (user.find(':') != std::string_view::npos)
            throw StoreError(
                "a password in the Redis address can be read by any local user: give it in a "
                "file (--redis-password-file) or in LANESMITH_REDIS_PASSWORD");
        address.user = std::string(user);
        rest.remove_prefix(at + 1);
    }
    std::string_view database;
    if (const auto slash = rest.find('/'); slash != std::string_view::npos) {
        database = rest.substr(slash + 1);
        rest = rest.substr(0, slash);
    }
    const auto colon = rest.rfind(':');
    std::string_view port;
    if (colon != std::string_view::npos) {
        port = rest.substr(colon + 1);
        rest = rest.substr(0, colon);
    }
    address.host = std::string(rest);
    // Succeeds only if the whole text is a number within the bounds, so "6380x" and port 0 are
    // refused.
    auto number = [](std::string_view text, int& out, int low, int high) {
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
        return ec == std::errc() && end == text.data() + text.size() && out >= low && out <= high;
    };
    if (address.host.empty() || (!port.empty() && !number(port, address.port, 1, 65535)) ||
        (!database.empty() && !number(database, address.database, 0, 100000)))
        throw StoreError("malformed Redis address (expected redis://[USER@]HOST:PORT[/DB])");
    return address;
}

// The subscriber uses this object's members and must be joined before they go away.
RedisStore::~RedisStore() {
    StopListening();
    Flush();
}

// Leaves out the user and password, as the text goes into error messages.
std::string RedisStore::Describe() const {
    return "redis://" + address_.host + ":" + std::to_string(address_.port) + "/" +
           std::to_string(address_.database);
}

// Takes the connection returned last. A new one is made outside the lock, so a slow connect does
// not hold up other threads; a failure to connect goes straight to the caller, as it happens
// outside With's try block.
std::unique_ptr<RedisStore::Connection> RedisStore::Acquire() {
    {
        std::lock_guard lock(poolMutex_);
        if (!idle_.empty()) {
            auto connection = std::move(idle_.back());
            idle_.pop_back();
            return connection;
        }
    }
    return std::make_unique<Connection>(address_);
}

// A broken connection is closed by simply letting it go out of scope. The pool has no upper bound,
// so it can grow to the largest number of calls that ran at once.
void RedisStore::Release(std::unique_ptr<Connection> connection) {
    if (connection->broken()) return;
    std::lock_guard lock(poolMutex_);
    idle_.push_back(std::move(connection));
}

// A connection that broke (Redis restarted, a proxy dropped it) is replaced and the call
// made once more before it fails; the idle ones are dropped too, as they are as likely
// stale. Every call may run twice: each is safe to repeat (a lost reply of a new account
// answers "taken" the second time, which the player can try again from).
template <class F>
auto RedisStore::With(F use) {
    for (int attempt = 0;; ++attempt) {
        // The second attempt skips the pool, since another idle connection could have gone stale
        // in the same way.
        auto connection = attempt == 0 ? Acquire() : std::make_unique<Connection>(address_);
        try {
            // The result is stored before the connection is given back, so a callback must return
            // a value; those with nothing to report return true. It must not refer to the
            // connection, which another thread may take right after Release.
            auto result = use(*connection);
            Release(std::move(connection));
            return result;
        } catch (const StoreError&) {
            // Dropped, never reused: after an error in a pipeline, replies may be unread.
            if (!connection->broken() || attempt > 0) throw;
            std::lock_guard lock(poolMutex_);
            idle_.clear();
        }
    }
}

RedisStore::RedisStore(const std::string& url, const StoreSettings& settings)
    : address_(RedisAddress::Parse(url)),
      instanceId_(NewInstanceId()),
      id_(NewStoreId()) {
    address_.password = settings.redisPassword;
    // Fails at start, with a clear message, when Redis is not there or would not keep writes.
    if (!ReadPersistence() && !settings.redisVolatileOk)
        throw StoreError(Describe() + " keeps no append-only file (appendonly no): a crash of "
                         "Redis would lose every write since its last snapshot, accounts and "
                         "tokens included. Turn it on (appendonly yes), or pass "
                         "--redis-volatile-ok to run anyway");
    LoadScripts();
    // Rounds up: 15 loops give (15 + 3) / 4 = 4 writers, and 16 also give 4. The max below keeps
    // one writer even when no loops are configured. Scripts are loaded first so that writeField_
    // has its digest when the writers receive it.
    const int writers = (settings.eventLoops + kLoopsAWriter - 1) / kLoopsAWriter;
    for (int i = 0; i < std::max(1, writers); ++i)
        writers_.push_back(std::make_unique<RedisWriter>(address_, writeField_));
}

void RedisStore::LoadScripts() {
    With([&](Connection& c) {
        for (LoadedScript* script : {&createUser_, &writeField_})
            script->sha = Text(c.Command({"SCRIPT", "LOAD", script->text}).get());
        return true;
    });
}

namespace {

// The value of `name` in the "name:value" lines of an INFO reply.
std::string InfoField(const std::string& info, const std::string& name) {
    // The line break in front makes the name match at the start of a line only, not inside a
    // longer name. The text searched gets one too, so that its first line can match.
    const std::string key = "\n" + name + ":";
    const auto at = ("\n" + info).find(key);
    if (at == std::string::npos) return {};
    // The position was found in a text one character longer than info, hence the minus 1. In "a:1"
    // the name a is found at 0, the key is 3 long, and the value starts at 2.
    const auto start = at + key.size() - 1;
    // If no line end follows, the length comes out larger than what is left and substr stops at
    // the end of the text.
    return info.substr(start, info.find_first_of("\r\n", start) - start);
}

}  // namespace

// Returns whether the append-only file is on, and leaves a sentence for operators in lossOnCrash_
// on what a crash may cost.
bool RedisStore::ReadPersistence() {
    return With([&](Connection& c) {
        const std::string info = Text(c.Command({"INFO", "persistence"}).get());
        const bool appendOnly = InfoField(info, "aof_enabled") == "1";
        // CONFIG may be renamed away on a managed Redis; the policy is then unknown.
        std::string fsync = "unknown";
        try {
            const auto reply = c.Command({"CONFIG", "GET", "appendfsync"});
            if (reply->type == REDIS_REPLY_ARRAY && reply->elements == 2)
                fsync = Text(reply->element[1]);
        } catch (const StoreError&) {
            // An error reply leaves the connection usable, and the policy stays unknown. A broken
            // connection is passed on so that With can repeat the whole check.
            if (c.broken()) throw;
        }
        if (!appendOnly)
            lossOnCrash_ = "redis: no append-only file: a crash of Redis loses every write "
                          "since its last snapshot";
        else if (fsync == "always")
            lossOnCrash_ = "redis: append-only file, appendfsync always: an acknowledged "
                          "write survives a crash of Redis and a power loss";
        else if (fsync == "everysec")
            lossOnCrash_ = "redis: append-only file, appendfsync everysec: a crash of Redis "
                          "loses little or nothing acknowledged; a power loss up to about the "
                          "last second";
        else
            lossOnCrash_ = "redis: append-only file, appendfsync " + fsync +
                          ": a crash of Redis loses nothing acknowledged; a power loss what "
                          "the system had not yet written (up to about 30 s)";
        return appendOnly;
    });
}

std::optional<Uid> RedisStore::CreateUser(const UserName& name, const std::string& passwordHash,
                                          const std::string& email) {
    return With([&](Connection& c) -> std::optional<Uid> {
        // The third key is only a prefix, "lanesmith:user:", to which the script adds the number
        // it has just drawn. The name check, the number and both writes happen in one script, so
        // two players cannot get the same name; the loser gets 0, returned here as none.
        const auto reply = c.RunScript(
            createUser_, {"3", Key("names", "all"), Key("next", "uid"),
                          std::string(kPrefix) + "user:", name.key(), name.text(), passwordHash, email});
        const auto number = ParseInteger(reply.get());
        if (!number || *number <= 0) return std::nullopt;
        return Uid{*number};
    });
}

// Two steps: the folded name leads to the number, and the number to the hash with the name as the
// player spelled it.
std::optional<StoredUser> RedisStore::FindUser(const UserName& name) {
    return With([&](Connection& c) -> std::optional<StoredUser> {
        const auto number =
            ParseInteger(c.Command({"HGET", Key("names", "all"), name.key()}).get());
        if (!number) return std::nullopt;
        const auto fields =
            c.Command({"HMGET", Key("user", std::to_string(*number)), "name", "password_hash"});
        // HMGET answers with one element for each field asked, nil where a field is missing.
        if (fields->type != REDIS_REPLY_ARRAY || fields->elements != 2) return std::nullopt;
        return StoredUser{Uid{*number}, Text(fields->element[0]), Text(fields->element[1])};
    });
}

std::optional<std::string> RedisStore::NameOf(Uid uid) {
    return With([&](Connection& c) -> std::optional<std::string> {
        const auto reply = c.Command({"HGET", Key("user", std::to_string(uid.number)), "name"});
        if (reply->type != REDIS_REPLY_STRING) return std::nullopt;
        return Text(reply.get());
    });
}

void RedisStore::PutToken(const std::string& tokenHash, TokenKind kind, Uid uid,
                          UnixMillis expires) {
    const UnixMillis ttl = expires - NowMillis();
    // An expiry already past stores nothing, as Redis refuses a TTL that is not positive. With 500
    // ms left, uid 7 and expiry 1000500, the value is "7:1000500" with PX 500.
    if (ttl <= 0) return;
    // "uid:expires": the expiry is checked against the server's clock; the TTL only lets
    // Redis drop the key once it has passed.
    With([&](Connection& c) {
        c.Command({"SET", TokenKey(kind, tokenHash),
                   std::to_string(uid.number) + ":" + std::to_string(expires), "PX",
                   std::to_string(ttl)});
        return true;
    });
}

std::optional<FoundToken> RedisStore::FindToken(const std::string& tokenHash, TokenKind kind) {
    return With([&](Connection& c) -> std::optional<FoundToken> {
        const std::string key = TokenKey(kind, tokenHash);
        // Both commands go out in one round trip, and their replies must be read in this order.
        // The key may expire between the two; PTTL then answers -2 and the token counts as not
        // found.
        c.Append({"GET", key});
        c.Append({"PTTL", key});
        const auto value = c.Next();
        const auto ttl = ParseInteger(c.Next().get());
        // A key without a TTL (-1) was not written by this server: not a token.
        const auto token = ParseTokenValue(value.get());
        if (!token || !ttl || *ttl <= 0) return std::nullopt;
        // The earlier of the two expiries wins. For a value without its own, this is the current
        // time plus the remaining TTL.
        return FoundToken{token->uid, std::min(token->expires, NowMillis() + *ttl)};
    });
}

std::optional<Uid> RedisStore::TakeToken(const std::string& tokenHash, TokenKind kind) {
    return With([&](Connection& c) -> std::optional<Uid> {
        // GETDEL reads and removes in one step, so of two callers with the same token only one
        // gets it. An expired token is removed as well but yields none.
        const auto token = ParseTokenValue(c.Command({"GETDEL", TokenKey(kind, tokenHash)}).get());
        if (!token) return std::nullopt;
        return token->uid;
    });
}

void RedisStore::WriteField(Uid uid, const FieldValue& value,
                            const boost::asio::any_io_executor& loop, WriteDone done) {
    const std::string text = value.field == Field::Name ? value.name : NumberText(value.score);
    // The script takes three keys whatever the field, so a name needs some board in that place; it
    // does not touch the board when the field is the name.
    const Field board = value.field == Field::Name ? Field::MaxDps : value.field;
    if (writers_.empty()) throw StoreError("redis: the store is closed");  // after Flush()
    WriterOfThisThread().Run(
        {"3", RecordKey(uid), BoardKey(board), kChannel, FieldName(value.field), text, uid.text(),
         instanceId_},
        loop,
        [done = std::move(done)](std::exception_ptr error, long long result) {
            // The script answers 1 if it changed the record and 0 if the name was the same or the
            // score no higher. The callback hears true only for a change without an error.
            done(error, !error && result == 1);
        });
}

// Threads get writers in turn on their first write: with 4 writers the fifth thread shares the
// first one's. The choice is kept for the thread, so later writes need no shared counter or lock.
RedisWriter& RedisStore::WriterOfThisThread() {
    struct Choice {
        std::uint64_t store = 0;
        RedisWriter* writer = nullptr;
    };
    thread_local Choice mine;
    // Compared by store number, not by address: a later store could sit at the same address, and
    // the remembered pointer would then lead to a writer that is gone.
    if (mine.store != id_) {
        const unsigned turn = nextWriter_.fetch_add(1, std::memory_order_relaxed);
        mine = {id_, writers_[turn % writers_.size()].get()};
    }
    return *mine.writer;
}

// Destroys the writers, after which WriteField throws. No lock guards the list, so no thread may
// be in WriteField meanwhile.
void RedisStore::Flush() {
    writers_.clear();
}

std::vector<LeaderRecord> RedisStore::TopRecords(Field field, int limit) {
    return With([&](Connection& c) {
        // Both ends of the range are included, so a limit of 10 asks for 0 to 9.
        const auto members =
            c.Command({"ZREVRANGE", BoardKey(field), "0", std::to_string(limit - 1)});
        std::vector<LeaderRecord> records;
        if (members->type != REDIS_REPLY_ARRAY) return records;
        for (std::size_t i = 0; i < members->elements; ++i) {
            const auto uid = Uid::Parse(Text(members->element[i]));
            // A member that is no uid is skipped before its HMGET is appended, which keeps one
            // pending reply for each record in the list.
            if (!uid) continue;
            records.push_back(LeaderRecord{*uid, std::nullopt, {}});
            c.Append({"HMGET", RecordKey(*uid), "name", "max_dps", "max_combo", "earn_gold"});
        }
        for (LeaderRecord& record : records) {
            // Read before its shape is checked: skipping the read for one record would shift the
            // replies of all that follow.
            const auto fields = c.Next();
            if (fields->type != REDIS_REPLY_ARRAY || fields->elements != 4) continue;
            if (fields->element[0]->type == REDIS_REPLY_STRING)
                record.name = Text(fields->element[0]);
            // Elements 1 to 3 fill scores 0 to 2, so the field order in the HMGET above must match
            // the order of the scores array.
            for (int s = 0; s < 3; ++s) record.scores[s] = ParseDouble(fields->element[1 + s]);
        }
        // The board is read best first and returned reversed, with the best record last.
        return std::vector<LeaderRecord>(records.rbegin(), records.rend());
    });
}

std::optional<BoardPlace> RedisStore::PlaceOf(Field field, Uid uid) {
    return With([&](Connection& c) -> std::optional<BoardPlace> {
        const auto own = ParseDouble(c.Command({"HGET", RecordKey(uid), FieldName(field)}).get());
        if (!own || *own <= 0) return std::nullopt;
        BoardPlace place;
        place.value = *own;
        // The parenthesis excludes the bound itself, so this counts strictly better scores and
        // equal ones share a rank. On a board of 90, 80, 80 and 50, a score of 80 has one above it
        // and gets rank 2 of 4.
        c.Append({"ZCOUNT", BoardKey(field), "(" + NumberText(*own), "+inf"});
        c.Append({"ZCOUNT", BoardKey(field), "(0", "+inf"});
        place.rank = ParseInteger(c.Next().get()).value_or(0) + 1;
        place.total = ParseInteger(c.Next().get()).value_or(0);
        return place;
    });
}

void RedisStore::SetRemoteChangeListener(std::function<void()> listener) {
    // The old thread is joined before listener_ is replaced, because Listen reads it without a
    // lock. An empty listener just ends the listening.
    StopListening();
    if (!listener) return;
    listener_ = std::move(listener);
    stopping_ = false;
    subscriber_ = std::thread([this] { Listen(); });
}

// Must not be called from the listener, which runs on the subscriber's thread: that thread would
// be joining itself.
void RedisStore::StopListening() {
    if (!subscriber_.joinable()) return;
    {
        std::lock_guard lock(subscriberMutex_);
        // Set under the same lock as the descriptor is published. Listen thus either sees the flag
        // before it starts to wait, or has already given the descriptor that is shut down here.
        // Shutting down makes the read fail without closing the socket, which the connection still
        // owns.
        stopping_ = true;
        // Wakes the blocking read of the subscriber.
        if (subscriberFd_ >= 0) ::shutdown(subscriberFd_, SHUT_RDWR);
    }
    subscriberWake_.notify_all();
    subscriber_.join();
    listener_ = nullptr;
}

// The subscriber's own thread: a connection in subscribe mode serves nothing else. When
// Redis goes away it retries; announcements missed meanwhile are made up for by one
// refresh of every live query after the reconnection.
void RedisStore::Listen() {
    bool missed = false;
    while (!stopping_) {
        try {
            Connection connection(address_);
            {
                std::lock_guard lock(subscriberMutex_);
                if (stopping_) break;
                subscriberFd_ = connection.context()->fd;
            }
            // No read time limit: the thread waits for announcements as long as they take.
            const timeval forever{0, 0};
            redisSetTimeout(connection.context(), forever);
            connection.Command({"SUBSCRIBE", kChannel});
            // Called after the subscription is confirmed, so a change made between the refresh and
            // the start of listening cannot slip through.
            if (missed) listener_();
            for (;;) {
                const auto message = connection.Next();
                // An announcement has three parts: the word "message", the channel and the
                // payload, which is the sender's instance id. This instance's own are ignored.
                if (message->type != REDIS_REPLY_ARRAY || message->elements != 3) continue;
                if (Text(message->element[0]) == "message" &&
                    Text(message->element[2]) != instanceId_)
                    listener_();
            }
        } catch (const StoreError& e) {
            if (stopping_) break;
            LogLine(std::string("live updates: ") + e.what() + "; retrying");
        }
        {
            std::unique_lock lock(subscriberMutex_);
            subscriberFd_ = -1;
            // Never cleared again, as every later connection also follows a gap; a failed first
            // attempt counts as one too.
            missed = true;
            // Pauses half a second between attempts; StopListening ends the pause early.
            subscriberWake_.wait_for(lock, std::chrono::milliseconds(500),
                                     [this] { return stopping_.load(); });
        }
    }
    std::lock_guard lock(subscriberMutex_);
    subscriberFd_ = -1;
}

}  // namespace lanesmith::server
