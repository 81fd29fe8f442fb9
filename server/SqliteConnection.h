#pragma once
// One connection to the SQLite file, used by one thread at a time, with its statements
// prepared once (bound parameters only) and reset after every use.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace lanesmith::server {

class SqliteStatement {
public:
    SqliteStatement(sqlite3* db, const std::string& sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    SqliteStatement& Bind(int i, const std::string& text);
    SqliteStatement& Bind(int i, std::int64_t value);
    SqliteStatement& Bind(int i, double value);
    // True while a row is ready. Throws StoreError.
    bool Step();
    void Reset();
    bool IsNull(int column);
    std::int64_t Int(int column);
    double Double(int column);
    std::string Text(int column);

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

// Resets its statement however the use ends.
class StatementUse {
public:
    explicit StatementUse(SqliteStatement& s) : s_(s) {}
    ~StatementUse() { s_.Reset(); }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

private:
    SqliteStatement& s_;
};

class SqliteConnection {
public:
    // Opens the file (creating it when asked). Throws StoreError with the file's name.
    SqliteConnection(const std::filesystem::path& path, bool create);
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    void Execute(const char* sql);
    // Statements are few and fixed, so a short list looked up by text is enough.
    SqliteStatement& Prepared(const std::string& sql);
    // Rows changed by the last statement.
    int Changes();

private:
    sqlite3* db_ = nullptr;
    std::vector<std::pair<std::string, std::unique_ptr<SqliteStatement>>> statements_;
};

}  // namespace lanesmith::server
