/*
 * Runs queued jobs on a single thread that has the connection to itself. Queue() appends under the
 * mutex and wakes Run(), which moves waiting writes into a local batch, works through it with the
 * lock released, then hands each write its error or null. Commit() wraps a batch in one
 * transaction, while RunAlone() opens none.
 */
#include "SqliteWriter.h"

namespace lanesmith::server {

SqliteWriter::SqliteWriter(std::unique_ptr<SqliteConnection> connection, std::size_t largestBatch)
    : connection_(std::move(connection)), largestBatch_(largestBatch) {
    thread_ = std::thread([this] { Run(); });
}

SqliteWriter::~SqliteWriter() {
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex so that the change cannot slip in between Run()'s check and its
        // sleep and go unnoticed.
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void SqliteWriter::Queue(Job job, Done done, bool alone) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(Write{std::move(job), std::move(done), alone, nullptr});
    }
    wake_.notify_one();
}

void SqliteWriter::Run() {
    // With A, B, a lone C and D queued, the batches are A and B, then C, then D.
    std::deque<Write> batch;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) return;  // stopping, and nothing left
            // A write that must run alone ends the batch before it, or is a batch of one.
            while (!queue_.empty() && batch.size() < largestBatch_ &&
                   (batch.empty() || !queue_.front().alone)) {
                batch.push_back(std::move(queue_.front()));
                queue_.pop_front();
                if (batch.front().alone) break;
            }
        }
        if (batch.front().alone)
            RunAlone(batch.front());
        else
            Commit(batch);
        for (Write& write : batch) write.done(write.error);
        batch.clear();
    }
}

void SqliteWriter::RunAlone(Write& write) {
    try {
        write.job(*connection_);
    } catch (...) {
        write.error = std::current_exception();
    }
}

void SqliteWriter::Commit(std::deque<Write>& batch) {
    SqliteConnection& c = *connection_;
    try {
        // Takes SQLite's write lock up front, so a busy database fails the batch before any job
        // has run.
        c.Execute("BEGIN IMMEDIATE");
    } catch (const StoreError&) {
        for (Write& write : batch) write.error = std::current_exception();
        return;
    }
    for (Write& write : batch) {
        try {
            c.Execute("SAVEPOINT one_write");
            try {
                write.job(c);
            } catch (...) {
                write.error = std::current_exception();
                // ROLLBACK TO undoes the job but leaves the savepoint open; the RELEASE below
                // closes it either way.
                c.Execute("ROLLBACK TO one_write");
            }
            c.Execute("RELEASE one_write");
        } catch (const StoreError&) {
            // The savepoint itself failed: the transaction cannot be trusted.
            write.error = std::current_exception();
            // Writes that already failed keep their own error; the rest, run or not, take this
            // one.
            for (Write& each : batch) each.error = each.error ? each.error : write.error;
            try {
                c.Execute("ROLLBACK");
            } catch (const StoreError&) {
            }
            return;
        }
    }
    try {
        c.Execute("COMMIT");
    } catch (const StoreError&) {
        const auto error = std::current_exception();
        // Nothing was stored, so this error also replaces those of single jobs.
        for (Write& write : batch) write.error = error;
        try {
            c.Execute("ROLLBACK");
        } catch (const StoreError&) {
        }
    }
}

}  // namespace lanesmith::server
