#pragma once
// The one thread that writes the SQLite file. Writes queue up while it commits, and the
// next transaction takes every one waiting (up to a batch), so that many writes share one
// commit, and its sync to disk, instead of each paying for its own. A write's completion
// runs only after the commit that holds it, so nothing is acknowledged before it is
// stored. Each write is a savepoint of its own: one that fails is undone alone and fails
// alone; a commit that fails fails every write of its batch.
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "SqliteConnection.h"

namespace lanesmith::server {

class SqliteWriter {
public:
    // Runs inside the batch's transaction; throws StoreError to fail.
    using Job = std::function<void(SqliteConnection&)>;
    // After the commit, on the writer's thread: null, or why the write failed.
    using Done = std::function<void(std::exception_ptr)>;

    explicit SqliteWriter(std::unique_ptr<SqliteConnection> connection,
                          std::size_t largestBatch = 512);
    // Finishes the queued writes, then ends the thread.
    ~SqliteWriter();
    SqliteWriter(const SqliteWriter&) = delete;
    SqliteWriter& operator=(const SqliteWriter&) = delete;

    void Submit(Job job, Done done) { Queue(std::move(job), std::move(done), false); }

    // Submits `job` and waits for its commit; its result, or its error thrown here.
    template <class F>
    auto Call(F job) {
        return Wait(std::move(job), false);
    }
    // The same for work that must run outside any transaction (a checkpoint).
    template <class F>
    auto CallAlone(F job) {
        return Wait(std::move(job), true);
    }

private:
    struct Write {
        Job job;
        Done done;
        bool alone = false;
        std::exception_ptr error;
    };
    void Queue(Job job, Done done, bool alone);
    template <class F>
    auto Wait(F job, bool alone) -> decltype(job(std::declval<SqliteConnection&>())) {
        using Result = decltype(job(std::declval<SqliteConnection&>()));
        auto result = std::make_shared<std::optional<Result>>();
        std::promise<void> committed;
        auto waited = committed.get_future();
        Queue([&job, result](SqliteConnection& c) { *result = job(c); },
              [&committed](std::exception_ptr error) {
                  if (error)
                      committed.set_exception(error);
                  else
                      committed.set_value();
              },
              alone);
        waited.get();
        return std::move(**result);
    }
    void Run();
    void RunAlone(Write& write);
    void Commit(std::deque<Write>& batch);

    std::unique_ptr<SqliteConnection> connection_;
    const std::size_t largestBatch_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Write> queue_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace lanesmith::server
