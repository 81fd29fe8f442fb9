#include "SqliteStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>

#include "SqliteSchema.h"

namespace lanesmith::server {

// A prepared statement, reset and unbound after every use.
class SqliteStore::Statement {
public:
    Statement(sqlite3* db, const std::string& sql) : db_(db) {
        if (sqlite3_prepare_v3(db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr) !=
            SQLITE_OK)
            throw StoreError(std::string("sqlite: ") + sqlite3_errmsg(db));
    }
    ~Statement() { sqlite3_finalize(stmt_); }

    Statement& Bind(int i, const std::string& text) {
        Check(sqlite3_bind_text(stmt_, i, text.data(), static_cast<int>(text.size()),
                                SQLITE_TRANSIENT));
        return *this;
    }
    Statement& Bind(int i, std::int64_t value) {
        Check(sqlite3_bind_int64(stmt_, i, value));
        return *this;
    }
    Statement& Bind(int i, double value) {
        Check(sqlite3_bind_double(stmt_, i, value));
        return *this;
    }
    // True while a row is ready.
    bool Step() {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        const std::string message = sqlite3_errmsg(db_);
        Reset();
        if (rc == SQLITE_CONSTRAINT) throw ConstraintError(message);
        throw StoreError("sqlite: " + message);
    }
    void Reset() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    bool IsNull(int column) { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }
    std::int64_t Int(int column) { return sqlite3_column_int64(stmt_, column); }
    double Double(int column) { return sqlite3_column_double(stmt_, column); }
    std::string Text(int column) {
        const auto* text = sqlite3_column_text(stmt_, column);
        return text ? std::string(reinterpret_cast<const char*>(text),
                                  static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)))
                    : std::string();
    }

    struct ConstraintError : StoreError {
        using StoreError::StoreError;
    };

private:
    void Check(int rc) {
        if (rc != SQLITE_OK) throw StoreError(std::string("sqlite: ") + sqlite3_errmsg(db_));
    }
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

namespace {

// Resets its statement however the use ends.
template <class S>
class Use {
public:
    explicit Use(S& s) : s_(s) {}
    ~Use() { s_.Reset(); }
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;

private:
    S& s_;
};

using sqlite_schema::kSchema;

}  // namespace

SqliteStore::SqliteStore(std::filesystem::path path) : path_(std::move(path)) {
    if (path_.has_parent_path()) {
        std::error_code ec;
        std::filesystem::create_directories(path_.parent_path(), ec);
    }
    // Only the server's user may read the hashes; SQLite gives its -wal and -shm files the
    // same mode as the database.
    if (const int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600); fd >= 0)
        ::close(fd);
    if (sqlite3_open_v2(path_.c_str(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        const std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw StoreError("cannot open " + path_.string() + ": " + message);
    }
    try {
        sqlite3_busy_timeout(db_, 5000);
        Execute("PRAGMA journal_mode=WAL");
        Execute("PRAGMA synchronous=NORMAL");
        Execute(kSchema);
    } catch (const StoreError& e) {
        sqlite3_close(db_);
        db_ = nullptr;
        throw StoreError(path_.string() + ": " + e.what());
    }
}

SqliteStore::~SqliteStore() {
    statements_.clear();
    if (db_) sqlite3_close(db_);
}

std::string SqliteStore::Describe() const {
    return "sqlite:" + path_.string();
}

void SqliteStore::Execute(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : sqlite3_errmsg(db_);
        sqlite3_free(error);
        throw StoreError("sqlite: " + message);
    }
}

// Statements are few and fixed (column names come from Field, never from a client), so
// a short list looked up by text is enough.
SqliteStore::Statement& SqliteStore::Prepared(const std::string& sql) {
    for (auto& [text, statement] : statements_)
        if (text == sql) return *statement;
    statements_.emplace_back(sql, std::make_unique<Statement>(db_, sql));
    return *statements_.back().second;
}

std::optional<Uid> SqliteStore::CreateUser(const UserName& name, const std::string& passwordHash,
                                           const std::string& email) {
    std::lock_guard lock(mutex_);
    auto& insert = Prepared(
        "INSERT INTO users(username, password_hash, email, created) VALUES(?1, ?2, ?3, ?4) "
        "ON CONFLICT(username) DO NOTHING RETURNING id");
    Use use(insert);
    insert.Bind(1, name.text()).Bind(2, passwordHash).Bind(3, email).Bind(4, NowMillis());
    if (!insert.Step()) return std::nullopt;
    const Uid uid{insert.Int(0)};
    while (insert.Step()) {
    }
    return uid;
}

std::optional<StoredUser> SqliteStore::FindUser(const UserName& name) {
    std::lock_guard lock(mutex_);
    auto& find = Prepared("SELECT id, username, password_hash FROM users WHERE username = ?1");
    Use use(find);
    find.Bind(1, name.text());
    if (!find.Step()) return std::nullopt;
    return StoredUser{Uid{find.Int(0)}, find.Text(1), find.Text(2)};
}

std::optional<std::string> SqliteStore::NameOf(Uid uid) {
    std::lock_guard lock(mutex_);
    auto& find = Prepared("SELECT username FROM users WHERE id = ?1");
    Use use(find);
    find.Bind(1, uid.number);
    if (!find.Step()) return std::nullopt;
    return find.Text(0);
}

void SqliteStore::PutToken(const std::string& tokenHash, TokenKind kind, Uid uid,
                           UnixMillis expires) {
    std::lock_guard lock(mutex_);
    auto& purge = Prepared("DELETE FROM tokens WHERE expires <= ?1");
    {
        Use use(purge);
        purge.Bind(1, NowMillis());
        purge.Step();
    }
    auto& insert =
        Prepared("INSERT OR REPLACE INTO tokens(hash, kind, uid, expires) VALUES(?1, ?2, ?3, ?4)");
    Use use(insert);
    insert.Bind(1, tokenHash)
        .Bind(2, static_cast<std::int64_t>(kind))
        .Bind(3, uid.number)
        .Bind(4, expires);
    insert.Step();
}

std::optional<FoundToken> SqliteStore::FindToken(const std::string& tokenHash, TokenKind kind) {
    std::lock_guard lock(mutex_);
    auto& find = Prepared(sqlite_schema::kFindToken);
    Use use(find);
    find.Bind(1, tokenHash).Bind(2, static_cast<std::int64_t>(kind)).Bind(3, NowMillis());
    if (!find.Step()) return std::nullopt;
    return FoundToken{Uid{find.Int(0)}, find.Int(1)};
}

std::optional<Uid> SqliteStore::TakeToken(const std::string& tokenHash, TokenKind kind) {
    std::lock_guard lock(mutex_);
    auto& take =
        Prepared("DELETE FROM tokens WHERE hash = ?1 AND kind = ?2 RETURNING uid, expires");
    Use use(take);
    take.Bind(1, tokenHash).Bind(2, static_cast<std::int64_t>(kind));
    if (!take.Step()) return std::nullopt;
    const Uid uid{take.Int(0)};
    const bool live = take.Int(1) > NowMillis();
    while (take.Step()) {
    }
    if (!live) return std::nullopt;
    return uid;
}

bool SqliteStore::WriteField(Uid uid, const FieldValue& value) {
    std::lock_guard lock(mutex_);
    auto& upsert = Prepared(sqlite_schema::UpsertSql(value.field));
    Use use(upsert);
    upsert.Bind(1, uid.text());
    if (value.field == Field::Name)
        upsert.Bind(2, value.name);
    else
        upsert.Bind(2, value.score);
    upsert.Step();
    return sqlite3_changes(db_) > 0;
}

std::vector<LeaderRecord> SqliteStore::TopRecords(Field field, int limit) {
    std::lock_guard lock(mutex_);
    const std::string column = FieldName(field);
    auto& top = Prepared("SELECT uid, name, max_dps, max_combo, earn_gold FROM records WHERE " +
                         column + " IS NOT NULL ORDER BY " + column + " DESC, uid DESC LIMIT ?1");
    Use use(top);
    top.Bind(1, static_cast<std::int64_t>(limit));
    std::vector<LeaderRecord> records;
    while (top.Step()) {
        LeaderRecord record;
        record.uid = Uid::Parse(top.Text(0)).value_or(Uid{});
        if (!top.IsNull(1)) record.name = top.Text(1);
        for (int i = 0; i < 3; ++i)
            if (!top.IsNull(2 + i)) record.scores[i] = top.Double(2 + i);
        records.push_back(std::move(record));
    }
    return {records.rbegin(), records.rend()};
}

std::optional<BoardPlace> SqliteStore::PlaceOf(Field field, Uid uid) {
    std::lock_guard lock(mutex_);
    const std::string column = FieldName(field);
    auto& own = Prepared("SELECT " + column + " FROM records WHERE uid = ?1");
    BoardPlace place;
    {
        Use use(own);
        own.Bind(1, uid.text());
        if (!own.Step() || own.IsNull(0)) return std::nullopt;
        place.value = own.Double(0);
    }
    auto& above = Prepared("SELECT COUNT(*) FROM records WHERE " + column + " > ?1");
    {
        Use use(above);
        above.Bind(1, place.value);
        above.Step();
        place.rank = above.Int(0) + 1;
    }
    auto& total = Prepared("SELECT COUNT(*) FROM records WHERE " + column + " IS NOT NULL");
    Use use(total);
    total.Step();
    place.total = total.Int(0);
    return place;
}

void SqliteStore::Flush() {
    std::lock_guard lock(mutex_);
    Execute("PRAGMA wal_checkpoint(TRUNCATE)");
}

}  // namespace lanesmith::server
