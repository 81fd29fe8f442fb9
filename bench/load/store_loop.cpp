// The yardstick for the server's writes: the store calls of one score PUT made in a tight
// loop straight on the store, with the server's own statements and scripts. The server
// keeps a credential it has found (TokenCache), so a PUT after an account's first is the
// best-score write alone, and so is each call here. SQLite: one connection in WAL mode,
// each write its own transaction. Redis: one connection, EVALSHA pipelined `--depth` deep
// (64: every PUT that wrk's 64 connections can have in flight at once). Prints calls a
// second. bench/load/run starts it; not a test.
#include <hiredis/hiredis.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "RedisScripts.h"
#include "SqliteSchema.h"

using namespace lanesmith::server;
using Clock = std::chrono::steady_clock;

namespace {

// Both loops take the account as the call number modulo this, so call 64 comes back to account 0
// with a value 64 higher than the last one sent for it. After the first round the writes keep
// raising scores instead of adding accounts.
constexpr int kAccounts = 64;

// Exits the process at once without unwinding, so callers may use a handle right after its check
// and need no cleanup on the failing path.
[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "store_loop: %s\n", what.c_str());
    std::exit(1);
}

double SqliteLoop(const std::string& path, const std::string& synchronous, double seconds) {
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) Fail("cannot open " + path);
    auto exec = [&](const std::string& sql) {
        if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
            Fail(sqlite3_errmsg(db));
    };
    exec("PRAGMA journal_mode=WAL");
    exec("PRAGMA synchronous=" + synchronous);
    exec(sqlite_schema::kSchema);
    sqlite3_stmt* upsert = nullptr;
    const std::string upsertSql = sqlite_schema::UpsertSql(Field::MaxDps);
    if (sqlite3_prepare_v2(db, upsertSql.c_str(), -1, &upsert, nullptr) != SQLITE_OK)
        Fail(sqlite3_errmsg(db));
    std::vector<std::string> uids;
    for (int i = 0; i < kAccounts; ++i) uids.push_back("u" + std::to_string(i));
    const auto start = Clock::now();
    const auto end = start + std::chrono::duration<double>(seconds);
    long calls = 0;
    while (Clock::now() < end) {
        // The clock is read once per 64 calls to keep its cost out of the rate. The run may
        // overshoot its end by part of a batch, which is why the result divides by the measured
        // time and not by the seconds asked for.
        for (int batch = 0; batch < 64; ++batch, ++calls) {
            const auto& uid = uids[static_cast<std::size_t>(calls % kAccounts)];
            // SQLITE_STATIC makes SQLite keep the pointer without copying. That holds because uids
            // is filled before the loop, never changes afterwards and outlives the statement.
            sqlite3_bind_text(upsert, 1, uid.data(), static_cast<int>(uid.size()), SQLITE_STATIC);
            sqlite3_bind_double(upsert, 2, 1e6 + static_cast<double>(calls));
            if (sqlite3_step(upsert) != SQLITE_DONE) Fail(sqlite3_errmsg(db));
            // A statement that has been stepped must be reset before it can be bound again; the
            // next round overwrites both parameters.
            sqlite3_reset(upsert);
        }
    }
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    // The statement goes first, since sqlite3_close refuses to close a connection that still has
    // one open.
    sqlite3_finalize(upsert);
    sqlite3_close(db);
    return static_cast<double>(calls) / elapsed;
}

// Sends one command and waits for its reply, which the caller must free. Use it only while no
// pipelined replies are outstanding, or it would read one of those instead of its own.
redisReply* Command(redisContext* c, const std::vector<std::string>& args) {
    std::vector<const char*> argv;
    std::vector<std::size_t> lengths;
    for (const auto& a : args) {
        argv.push_back(a.data());
        lengths.push_back(a.size());
    }
    auto* reply = static_cast<redisReply*>(
        redisCommandArgv(c, static_cast<int>(args.size()), argv.data(), lengths.data()));
    // A null reply means the connection failed and the text is in the context; an error reply
    // carries its own text.
    if (!reply || reply->type == REDIS_REPLY_ERROR) Fail(reply ? reply->str : c->errstr);
    return reply;
}

double RedisLoop(int port, int depth, double seconds) {
    redisContext* c = redisConnect("127.0.0.1", port);
    if (!c || c->err) Fail("cannot connect to Redis");
    freeReplyObject(Command(c, {"SELECT", "1"}));  // apart from the server's own keys
    redisReply* loaded = Command(c, {"SCRIPT", "LOAD", redis_scripts::kWriteField});
    // The hash is copied out before the reply that holds it is freed; each EVALSHA then names the
    // script by it instead of sending the body.
    const std::string sha(loaded->str, loaded->len);
    freeReplyObject(loaded);
    std::vector<std::string> recordKeys, uids;
    for (int i = 0; i < kAccounts; ++i) {
        recordKeys.push_back("lanesmith:record:" + std::to_string(i));
        uids.push_back("u" + std::to_string(i));
    }
    const auto start = Clock::now();
    const auto end = start + std::chrono::duration<double>(seconds);
    long calls = 0;
    while (Clock::now() < end) {
        for (int i = 0; i < depth; ++i) {
            // calls stands still while a batch is queued, so i is added to it. In the second batch
            // at depth 64, calls is 64 and i = 3 gives account 67 % 64 = 3 with the value 1000067.
            const auto a = static_cast<std::size_t>((calls + i) % kAccounts);
            const std::string value = std::to_string(1000000 + calls + i);
            // The "3" tells Redis that the next three arguments are keys; the remaining four reach
            // the script as plain arguments. A change to this list must keep that number and the
            // 10 below in step.
            const char* argv[] = {"EVALSHA",        sha.c_str(),   "3",
                                  recordKeys[a].c_str(), "lanesmith:board:max_dps",
                                  "lanesmith:changes",   "max_dps", value.c_str(),
                                  uids[a].c_str(),       "0123456789abcdef"};  // an instance id
            // This only formats the command into the output buffer, so value may go out of scope
            // straight after. With null lengths hiredis measures each argument with strlen.
            redisAppendCommandArgv(c, 10, argv, nullptr);
        }
        for (int i = 0; i < depth; ++i) {
            void* reply = nullptr;
            // The first call of a batch flushes the queued commands. Exactly depth replies must be
            // read, or the next batch would be matched with leftovers of this one.
            if (redisGetReply(c, &reply) != REDIS_OK) Fail(c->errstr);
            if (static_cast<redisReply*>(reply)->type == REDIS_REPLY_ERROR)
                Fail(static_cast<redisReply*>(reply)->str);
            freeReplyObject(reply);
        }
        calls += depth;
    }
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    redisFree(c);
    return static_cast<double>(calls) / elapsed;
}

}  // namespace

int main(int argc, char** argv) {
    std::string sqlitePath, synchronous = "NORMAL";
    int redisPort = 0, depth = 64;
    double seconds = 5;
    // Options are read as name and value pairs: an unknown name is skipped together with its
    // value, and a last name without a value is ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        if (arg == "--sqlite") sqlitePath = argv[i + 1];
        if (arg == "--synchronous") synchronous = argv[i + 1];
        if (arg == "--redis-port") redisPort = std::atoi(argv[i + 1]);
        // At least 1, because atoi gives 0 for text that is no number and a depth of 0 would spin
        // until the end without a call.
        if (arg == "--depth") depth = std::max(1, std::atoi(argv[i + 1]));
        if (arg == "--seconds") seconds = std::atof(argv[i + 1]);
    }
    if (synchronous != "NORMAL" && synchronous != "FULL") Fail("--synchronous NORMAL|FULL");
    if (!sqlitePath.empty()) {
        std::printf("%.0f\n", SqliteLoop(sqlitePath, synchronous, seconds));
    } else if (redisPort > 0) {
        std::printf("%.0f\n", RedisLoop(redisPort, depth, seconds));
    } else {
        Fail("usage: store_loop (--sqlite PATH [--synchronous NORMAL|FULL] | --redis-port N "
             "[--depth N]) [--seconds S]");
    }
}
