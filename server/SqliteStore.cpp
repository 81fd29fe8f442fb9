/*
 * Keeps accounts, tokens and leaderboard records in one SQLite file. Changes go as jobs to
 * writer_, which owns the connection opened in the constructor; queries borrow a read-only
 * connection through Read and give it back afterwards. The lambdas copy their results out of the
 * row before StatementUse resets the statement. Expiry is judged here against NowMillis, and a
 * token counts as live only while its expiry is later than now.
 */
#include "SqliteStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <boost/asio/post.hpp>

#include "SqliteSchema.h"

namespace lanesmith::server {
namespace {

// Reads from several threads at once: WAL lets readers run beside the writer, each on the
// last commit when its statement began.
constexpr std::size_t kMostIdleReaders = 16;

}  // namespace

SqliteStore::SqliteStore(std::filesystem::path path, Durability durability)
    : path_(std::move(path)), durability_(durability) {
    if (path_.has_parent_path()) {
        // The error is ignored here: if the folder is missing, opening the database below fails
        // and names the path.
        std::error_code ec;
        std::filesystem::create_directories(path_.parent_path(), ec);
    }
    // Only the server's user may read the hashes; SQLite gives its -wal and -shm files the
    // same mode as the database.
    if (const int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600); fd >= 0)
        ::close(fd);
    auto connection = std::make_unique<SqliteConnection>(path_, true);
    try {
        // WAL mode is stored in the file, so the readers opened later use it too. The synchronous
        // setting belongs to one connection, and only this one writes.
        connection->Execute("PRAGMA journal_mode=WAL");
        // In WAL mode FULL syncs the log at each commit, while NORMAL leaves syncing to
        // checkpoints.
        connection->Execute(durability == Durability::Full ? "PRAGMA synchronous=FULL"
                                                           : "PRAGMA synchronous=NORMAL");
        connection->Execute(sqlite_schema::kSchema);
    } catch (const StoreError& e) {
        throw StoreError(path_.string() + ": " + e.what());
    }
    // Handed over last, so the tables exist before the first job or reader.
    writer_ = std::make_unique<SqliteWriter>(std::move(connection));
}

SqliteStore::~SqliteStore() = default;

std::string SqliteStore::Describe() const {
    return "sqlite:" + path_.string() +
           (durability_ == Durability::Full ? "" : ", synchronous normal");
}

std::string SqliteStore::LossOnCrash() const {
    return durability_ == Durability::Full ? "sqlite: synchronous=FULL: an acknowledged write survives a crash "
                              "of the server and a power loss"
                            : "sqlite: synchronous=NORMAL: an acknowledged write survives a "
                              "crash of the server; a power loss may lose the last ones";
}

// The lock covers only the list. Opening a connection happens outside it, so a slow open does not
// hold up threads that could reuse an idle one.
std::unique_ptr<SqliteConnection> SqliteStore::AcquireReader() {
    {
        std::lock_guard lock(readersMutex_);
        if (!idleReaders_.empty()) {
            auto reader = std::move(idleReaders_.back());
            idleReaders_.pop_back();
            return reader;
        }
    }
    // Does not create a missing file, and query_only makes a write through this connection fail.
    auto reader = std::make_unique<SqliteConnection>(path_, false);
    reader->Execute("PRAGMA query_only=1");
    return reader;
}

void SqliteStore::ReleaseReader(std::unique_ptr<SqliteConnection> reader) {
    std::lock_guard lock(readersMutex_);
    // Limits the idle connections, not the open ones: if 20 come back together, 16 are kept and 4
    // are closed as their pointers go out of scope.
    if (idleReaders_.size() < kMostIdleReaders) idleReaders_.push_back(std::move(reader));
}

// `read` must return data that it owns and leave its statements reset, because another thread may
// take the connection as soon as it is released.
template <class F>
auto SqliteStore::Read(F read) {
    auto reader = AcquireReader();
    auto result = read(*reader);  // on an error the connection is dropped, not reused
    ReleaseReader(std::move(reader));
    return result;
}

// A taken name makes the insert do nothing and return no row, hence nullopt. The column ignores
// ASCII case, so "Ann" is taken once "ann" exists.
std::optional<Uid> SqliteStore::CreateUser(const UserName& name, const std::string& passwordHash,
                                           const std::string& email) {
    return writer_->Call([&](SqliteConnection& c) -> std::optional<Uid> {
    auto& insert = c.Prepared(
        "INSERT INTO users(username, password_hash, email, created) VALUES(?1, ?2, ?3, ?4) "
        "ON CONFLICT(username) DO NOTHING RETURNING id");
    StatementUse use(insert);
    insert.Bind(1, name.text()).Bind(2, passwordHash).Bind(3, email).Bind(4, NowMillis());
    if (!insert.Step()) return std::nullopt;
    const Uid uid{insert.Int(0)};
    // Runs the statement to its end, so an error on finishing is thrown by Step; Reset ignores the
    // code it gets.
    while (insert.Step()) {
    }
    return uid;
    });
}

// Matches without regard to ASCII case and returns the name as it was registered, not as it was
// typed.
std::optional<StoredUser> SqliteStore::FindUser(const UserName& name) {
    return Read([&](SqliteConnection& c) -> std::optional<StoredUser> {
        auto& find =
            c.Prepared("SELECT id, username, password_hash FROM users WHERE username = ?1");
        StatementUse use(find);
        find.Bind(1, name.text());
        if (!find.Step()) return std::nullopt;
        return StoredUser{Uid{find.Int(0)}, find.Text(1), find.Text(2)};
    });
}

std::optional<std::string> SqliteStore::NameOf(Uid uid) {
    return Read([&](SqliteConnection& c) -> std::optional<std::string> {
        auto& find = c.Prepared("SELECT username FROM users WHERE id = ?1");
        StatementUse use(find);
        find.Bind(1, uid.number);
        if (!find.Step()) return std::nullopt;
        return find.Text(0);
    });
}

void SqliteStore::PutToken(const std::string& tokenHash, TokenKind kind, Uid uid,
                           UnixMillis expires) {
    writer_->Call([&](SqliteConnection& c) {
    // Each new token first sweeps out the expired ones, so the table does not keep growing with
    // dead sessions. The index on expires finds them without a full scan.
    auto& purge = c.Prepared("DELETE FROM tokens WHERE expires <= ?1");
    {
        StatementUse use(purge);
        purge.Bind(1, NowMillis());
        purge.Step();
    }
    auto& insert = c.Prepared(
        "INSERT OR REPLACE INTO tokens(hash, kind, uid, expires) VALUES(?1, ?2, ?3, ?4)");
    StatementUse use(insert);
    insert.Bind(1, tokenHash)
        .Bind(2, static_cast<std::int64_t>(kind))
        .Bind(3, uid.number)
        .Bind(4, expires);
    // Neither statement returns rows, so a single Step carries it out completely.
    insert.Step();
    return true;
    });
}

std::optional<FoundToken> SqliteStore::FindToken(const std::string& tokenHash, TokenKind kind) {
    return Read([&](SqliteConnection& c) {
        auto& find = c.Prepared(sqlite_schema::kFindToken);
        StatementUse use(find);
        find.Bind(1, tokenHash).Bind(2, static_cast<std::int64_t>(kind)).Bind(3, NowMillis());
        if (!find.Step()) return std::optional<FoundToken>();
        return std::optional<FoundToken>(FoundToken{Uid{find.Int(0)}, find.Int(1)});
    });
}

// Deleting and reading in one statement means that of two requests with the same token only one
// gets the owner. An expired token is deleted as well, but reported as absent.
std::optional<Uid> SqliteStore::TakeToken(const std::string& tokenHash, TokenKind kind) {
    return writer_->Call([&](SqliteConnection& c) -> std::optional<Uid> {
    auto& take =
        c.Prepared("DELETE FROM tokens WHERE hash = ?1 AND kind = ?2 RETURNING uid, expires");
    StatementUse use(take);
    take.Bind(1, tokenHash).Bind(2, static_cast<std::int64_t>(kind));
    if (!take.Step()) return std::nullopt;
    const Uid uid{take.Int(0)};
    // An expiry of 1000 is live at 999 and dead at 1000, in line with the purge in PutToken and
    // the test in kFindToken.
    const bool live = take.Int(1) > NowMillis();
    while (take.Step()) {
    }
    if (!live) return std::nullopt;
    return uid;
    });
}

namespace {

// One member of a record; true when the record changed.
bool Upsert(SqliteConnection& c, Uid uid, const FieldValue& value) {
    // The SQL text differs by field, so each field gets its own prepared statement in the
    // connection's list.
    auto& upsert = c.Prepared(sqlite_schema::UpsertSql(value.field));
    StatementUse use(upsert);
    upsert.Bind(1, uid.text());
    if (value.field == Field::Name)
        upsert.Bind(2, value.name);
    else
        upsert.Bind(2, value.score);
    upsert.Step();
    // With 500 stored, a score of 400 or 500 fails the WHERE of the upsert, no row changes and the
    // result is false; 501 gives true.
    return c.Changes() > 0;
}

}  // namespace

// Returns without waiting for the write. `done` is called later through `loop`, with the error or
// with whether the record changed.
void SqliteStore::WriteField(Uid uid, const FieldValue& value,
                             const boost::asio::any_io_executor& loop, WriteDone done) {
    // Shared by the job and its completion, which both outlive this call.
    auto changed = std::make_shared<bool>(false);
    writer_->Submit([uid, value, changed](SqliteConnection& c) { *changed = Upsert(c, uid, value); },
                    [changed, loop, done = std::move(done)](std::exception_ptr error) {
                        // Posted so that `done` runs on the caller's executor and not wherever the
                        // writer finishes. After an error the flag is reported as false.
                        boost::asio::post(loop, [done, error, changed = !error && *changed] {
                            done(error, changed);
                        });
                    });
}

// Returns the best records in ascending order. For scores 10, 20 and 30 with a limit of 2, the
// query yields 30, 20 and the result is 20, 30. Equal scores are ordered by uid, compared as text.
std::vector<LeaderRecord> SqliteStore::TopRecords(Field field, int limit) {
    return Read([&](SqliteConnection& c) {
    // A column name cannot be a bound parameter, so it is joined into the SQL; it comes from
    // Field, not from input text.
    const std::string column = FieldName(field);
    auto& top = c.Prepared("SELECT uid, name, max_dps, max_combo, earn_gold FROM records WHERE " +
                         column + " IS NOT NULL ORDER BY " + column + " DESC, uid DESC LIMIT ?1");
    StatementUse use(top);
    top.Bind(1, static_cast<std::int64_t>(limit));
    std::vector<LeaderRecord> records;
    while (top.Step()) {
        LeaderRecord record;
        // A uid that does not parse becomes a default Uid, so one odd row does not fail the whole
        // board.
        record.uid = Uid::Parse(top.Text(0)).value_or(Uid{});
        if (!top.IsNull(1)) record.name = top.Text(1);
        // Columns 2 to 4 fill scores 0 to 2; a NULL leaves the record's default.
        for (int i = 0; i < 3; ++i)
            if (!top.IsNull(2 + i)) record.scores[i] = top.Double(2 + i);
        records.push_back(std::move(record));
    }
    return std::vector<LeaderRecord>(records.rbegin(), records.rend());
    });
}

// The rank is one more than the number of strictly higher scores, so ties share it: with 50, 40,
// 40 and 10, both 40s are second and 10 is fourth of 4. A missing, NULL, zero or negative score
// has no place.
std::optional<BoardPlace> SqliteStore::PlaceOf(Field field, Uid uid) {
    return Read([&](SqliteConnection& c) -> std::optional<BoardPlace> {
    // One read transaction: the value, the rank and the total from the same commit.
    c.Execute("BEGIN");
    // Ends the transaction on every way out, including the early return and exceptions. Otherwise
    // the connection could return to the idle list still tied to an old commit, and its next BEGIN
    // would fail. It is declared before the StatementUse guards, so they reset their statements
    // before COMMIT runs. Errors are swallowed because a throwing destructor would end the
    // program.
    struct End {
        SqliteConnection& c;
        ~End() {
            try {
                c.Execute("COMMIT");
            } catch (const StoreError&) {
            }
        }
    } end{c};
    const std::string column = FieldName(field);
    auto& own = c.Prepared("SELECT " + column + " FROM records WHERE uid = ?1");
    BoardPlace place;
    {
        StatementUse use(own);
        own.Bind(1, uid.text());
        if (!own.Step() || own.IsNull(0) || own.Double(0) <= 0) return std::nullopt;
        place.value = own.Double(0);
    }
    auto& above = c.Prepared("SELECT COUNT(*) FROM records WHERE " + column + " > ?1");
    {
        StatementUse use(above);
        above.Bind(1, place.value);
        above.Step();
        place.rank = above.Int(0) + 1;
    }
    // Counts the same positive scores that are allowed a place above, so within one commit the
    // rank never exceeds the total.
    auto& total = c.Prepared("SELECT COUNT(*) FROM records WHERE " + column + " > 0");
    StatementUse use(total);
    total.Step();
    place.total = total.Int(0);
    return place;
    });
}

void SqliteStore::Flush() {
    // A checkpoint fails inside an open write transaction, so this job must run outside one.
    // TRUNCATE moves the log's content into the database file and then cuts the log to zero
    // length.
    writer_->CallAlone([](SqliteConnection& c) {
        c.Execute("PRAGMA wal_checkpoint(TRUNCATE)");
        return true;
    });
}

}  // namespace lanesmith::server
