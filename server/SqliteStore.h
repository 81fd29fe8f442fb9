#pragma once
// The embedded store: one SQLite file in WAL mode. Every statement is prepared once with
// bound parameters; one index per score column serves the ordered queries and the ranks.
// Reads run in parallel, each on a pooled read connection; every write goes to the one
// writer, which commits the writes waiting together (see SqliteWriter).
#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

#include "SqliteConnection.h"
#include "SqliteWriter.h"
#include "Store.h"

namespace lanesmith::server {

class SqliteStore final : public Store {
public:
    // Full: each commit is synced to disk before its writes are acknowledged, so they
    // survive a power loss; Normal: they survive the process ending, a power loss may take
    // the last ones.
    enum class Durability { Normal, Full };
    explicit SqliteStore(std::filesystem::path path, Durability durability = Durability::Full);
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    std::string Describe() const override;
    std::string LossOnCrash() const override;
    std::optional<Uid> CreateUser(const UserName& name, const std::string& passwordHash,
                                  const std::string& email) override;
    std::optional<StoredUser> FindUser(const UserName& name) override;
    std::optional<std::string> NameOf(Uid uid) override;
    void PutToken(const std::string& tokenHash, TokenKind kind, Uid uid,
                  UnixMillis expires) override;
    std::optional<FoundToken> FindToken(const std::string& tokenHash, TokenKind kind) override;
    std::optional<Uid> TakeToken(const std::string& tokenHash, TokenKind kind) override;
    void WriteField(Uid uid, const FieldValue& value, const boost::asio::any_io_executor& loop,
                    WriteDone done) override;
    std::vector<LeaderRecord> TopRecords(Field field, int limit) override;
    std::optional<BoardPlace> PlaceOf(Field field, Uid uid) override;
    void Flush() override;

private:
    std::unique_ptr<SqliteConnection> AcquireReader();
    void ReleaseReader(std::unique_ptr<SqliteConnection> reader);
    template <class F>
    auto Read(F read);

    std::filesystem::path path_;
    Durability durability_;
    std::mutex readersMutex_;
    std::vector<std::unique_ptr<SqliteConnection>> idleReaders_;
    std::unique_ptr<SqliteWriter> writer_;
};

}  // namespace lanesmith::server
