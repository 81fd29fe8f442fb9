// The SQLite store's one writer: writes queued together share a commit, complete in the
// order they came, and are acknowledged only once another connection can read them; a
// write that fails fails alone.
#include <gtest/gtest.h>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <condition_variable>
#include <future>
#include <mutex>
#include <vector>

#include "SqliteStore.h"
#include "SqliteWriter.h"
#include "support/ServerProcess.h"

namespace lanesmith::server {
namespace {

// What another connection reads: only what was committed.
std::optional<double> CommittedScore(const std::filesystem::path& file, const Uid& uid) {
    SqliteConnection reader(file, false);
    auto& read = reader.Prepared("SELECT max_dps FROM records WHERE uid = ?1");
    StatementUse use(read);
    read.Bind(1, uid.text());
    if (!read.Step() || read.IsNull(0)) return std::nullopt;
    return read.Double(0);
}

TEST(SqliteWriterTest, QueuedWritesCompleteInOrderEachAfterItsCommit) {
    testing::TempDir dir;
    const auto file = dir.path() / "server.db";
    SqliteStore store(file);
    const Uid ann{1};
    struct Step {
        double score;
        bool changes;
        double bestSoFar;
    };
    const std::vector<Step> steps = {{10, true, 10}, {5, false, 10}, {20, true, 20},
                                     {19.5, false, 20}, {30, true, 30}, {30, false, 30}};
    std::mutex mutex;
    std::vector<std::size_t> order;
    std::vector<bool> changed(steps.size());
    std::vector<double> committed(steps.size(), -1);
    boost::asio::io_context loop;  // the writes' answers come back on it
    auto waiting = boost::asio::make_work_guard(loop);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        store.WriteField(ann, FieldValue{Field::MaxDps, "", steps[i].score}, loop.get_executor(),
                         [&, i](std::exception_ptr error, bool didChange) {
                             ASSERT_FALSE(error);
                             std::lock_guard lock(mutex);
                             order.push_back(i);
                             changed[i] = didChange;
                             committed[i] = CommittedScore(file, ann).value_or(-1);
                             if (order.size() == steps.size()) waiting.reset();
                         });
    }
    loop.run();
    for (std::size_t i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(order[i], i);
        EXPECT_EQ(changed[i], steps[i].changes) << "write " << i;
        // Later writes of the same batch may be in as well, never fewer than this one.
        EXPECT_GE(committed[i], steps[i].bestSoFar) << "write " << i;
    }
    EXPECT_EQ(store.TopRecords(Field::MaxDps, 5).at(0).scores[0], 30);
}

TEST(SqliteWriterTest, AFailingWriteFailsAloneAndTheRestOfItsBatchIsKept) {
    testing::TempDir dir;
    const auto file = dir.path() / "writer.db";
    auto connection = std::make_unique<SqliteConnection>(file, true);
    connection->Execute("CREATE TABLE t(x INTEGER UNIQUE)");
    std::vector<std::exception_ptr> errors(3);
    {
        SqliteWriter writer(std::move(connection));
        // The first write holds the writer until the three behind it are queued, so that
        // they go in one batch.
        std::promise<void> queued;
        auto gate = queued.get_future().share();
        writer.Submit([gate](SqliteConnection&) { gate.wait(); }, [](std::exception_ptr) {});
        const int values[] = {1, 1, 2};  // the second breaks the UNIQUE
        for (int i = 0; i < 3; ++i)
            writer.Submit(
                [v = values[i]](SqliteConnection& c) {
                    auto& insert = c.Prepared("INSERT INTO t(x) VALUES(?1)");
                    StatementUse use(insert);
                    insert.Bind(1, static_cast<std::int64_t>(v));
                    insert.Step();
                },
                [&errors, i](std::exception_ptr error) { errors[static_cast<std::size_t>(i)] = error; });
        queued.set_value();
    }  // the writer finishes what is queued before it ends
    EXPECT_FALSE(errors[0]);
    EXPECT_TRUE(errors[1]);
    EXPECT_FALSE(errors[2]);
    SqliteConnection reader(file, false);
    auto& rows = reader.Prepared("SELECT group_concat(x) FROM (SELECT x FROM t ORDER BY x)");
    StatementUse use(rows);
    ASSERT_TRUE(rows.Step());
    EXPECT_EQ(rows.Text(0), "1,2");
}

}  // namespace
}  // namespace lanesmith::server
