#pragma once
// The embedded store: one SQLite file in WAL mode. Every statement is prepared once with
// bound parameters; one index per score column serves the ordered queries and the ranks.
// One connection serves all threads, one call at a time.
#include <filesystem>
#include <memory>
#include <mutex>

#include "Store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace lanesmith::server {

class SqliteStore final : public Store {
public:
    explicit SqliteStore(std::filesystem::path path);
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    std::string Describe() const override;
    std::optional<Uid> CreateUser(const UserName& name, const std::string& passwordHash,
                                  const std::string& email) override;
    std::optional<StoredUser> FindUser(const UserName& name) override;
    std::optional<std::string> NameOf(Uid uid) override;
    void PutToken(const std::string& tokenHash, TokenKind kind, Uid uid,
                  UnixMillis expires) override;
    std::optional<FoundToken> FindToken(const std::string& tokenHash, TokenKind kind) override;
    std::optional<Uid> TakeToken(const std::string& tokenHash, TokenKind kind) override;
    bool WriteField(Uid uid, const FieldValue& value) override;
    std::vector<LeaderRecord> TopRecords(Field field, int limit) override;
    std::optional<BoardPlace> PlaceOf(Field field, Uid uid) override;
    void Flush() override;

private:
    class Statement;
    void Execute(const char* sql);
    Statement& Prepared(const std::string& sql);

    std::filesystem::path path_;
    sqlite3* db_ = nullptr;
    std::mutex mutex_;
    std::vector<std::pair<std::string, std::unique_ptr<Statement>>> statements_;
};

}  // namespace lanesmith::server
