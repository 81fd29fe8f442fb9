/*
 * Wraps the SQLite C interface so that handles are freed by destructors and failures become
 * exceptions. A caller gets a statement from Prepared, guards it with StatementUse, binds, steps
 * and reads columns while a row is ready. The statement stays in the connection's list for the
 * next use, so it must be reset in between.
 */
#include "SqliteConnection.h"

#include <sqlite3.h>

namespace lanesmith::server {

// On failure SQLite leaves stmt_ null, so nothing leaks although the destructor does not run after
// a throw here.
SqliteStatement::SqliteStatement(sqlite3* db, const std::string& sql) : db_(db) {
    if (sqlite3_prepare_v3(db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr) !=
        SQLITE_OK)
        throw StoreError(std::string("sqlite: ") + sqlite3_errmsg(db));
}

SqliteStatement::~SqliteStatement() {
    sqlite3_finalize(stmt_);
}

namespace {
void Check(sqlite3* db, int rc) {
    if (rc != SQLITE_OK) throw StoreError(std::string("sqlite: ") + sqlite3_errmsg(db));
}
}  // namespace

SqliteStatement& SqliteStatement::Bind(int i, const std::string& text) {
    // Parameters count from 1, columns from 0. SQLITE_TRANSIENT makes SQLite copy the text, so a
    // temporary may be gone before Step.
    Check(db_, sqlite3_bind_text(stmt_, i, text.data(), static_cast<int>(text.size()),
                                 SQLITE_TRANSIENT));
    return *this;
}

SqliteStatement& SqliteStatement::Bind(int i, std::int64_t value) {
    Check(db_, sqlite3_bind_int64(stmt_, i, value));
    return *this;
}

SqliteStatement& SqliteStatement::Bind(int i, double value) {
    Check(db_, sqlite3_bind_double(stmt_, i, value));
    return *this;
}

bool SqliteStatement::Step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    // Copied before Reset, which can replace the connection's error message.
    const std::string message = sqlite3_errmsg(db_);
    Reset();
    if (rc == SQLITE_FULL) throw StoreFullError("sqlite: " + message);
    throw StoreError("sqlite: " + message);
}

void SqliteStatement::Reset() {
    sqlite3_reset(stmt_);
    // sqlite3_reset keeps the bound values; clearing them makes a forgotten Bind read as NULL
    // instead of the previous user's value.
    sqlite3_clear_bindings(stmt_);
}

// Int and Double read NULL as 0 and Text reads it as empty, so ask here first where the difference
// matters.
bool SqliteStatement::IsNull(int column) {
    return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

std::int64_t SqliteStatement::Int(int column) {
    return sqlite3_column_int64(stmt_, column);
}

double SqliteStatement::Double(int column) {
    return sqlite3_column_double(stmt_, column);
}

std::string SqliteStatement::Text(int column) {
    const auto* text = sqlite3_column_text(stmt_, column);
    // The length is asked after the text, because fetching the text may convert the value and
    // change its size.
    return text ? std::string(reinterpret_cast<const char*>(text),
                              static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)))
                : std::string();
}

SqliteConnection::SqliteConnection(const std::filesystem::path& path, bool create) {
    const int flags =
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
    if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        const std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
        // SQLite usually hands back a handle even when opening fails, and it must be closed here
        // since the destructor will not run.
        sqlite3_close(db_);
        throw StoreError("cannot open " + path.string() + ": " + message);
    }
    // A locked database is retried for up to 5 seconds before the call fails.
    sqlite3_busy_timeout(db_, 5000);
}

SqliteConnection::~SqliteConnection() {
    // Statements must be finalized first: sqlite3_close refuses to close a connection that still
    // has some.
    statements_.clear();
    sqlite3_close(db_);
}

void SqliteConnection::Execute(const char* sql) {
    char* error = nullptr;
    if (const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &error); rc != SQLITE_OK) {
        const std::string message = error ? error : sqlite3_errmsg(db_);
        sqlite3_free(error);
        if (rc == SQLITE_FULL) throw StoreFullError("sqlite: " + message);
        throw StoreError("sqlite: " + message);
    }
}

SqliteStatement& SqliteConnection::Prepared(const std::string& sql) {
    for (auto& [text, statement] : statements_)
        if (text == sql) return *statement;
    // Held by pointer, so references given out earlier stay valid when the vector grows.
    statements_.emplace_back(sql, std::make_unique<SqliteStatement>(db_, sql));
    return *statements_.back().second;
}

int SqliteConnection::Changes() {
    return sqlite3_changes(db_);
}

}  // namespace lanesmith::server
