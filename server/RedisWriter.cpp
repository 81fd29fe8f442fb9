/*
 * Carries script calls from the event loops to Redis and their results back, using one thread that
 * owns the connection. Run puts a call in a locked queue and wakes the thread; SendQueued takes
 * the whole queue and hands it to the client; replies pass through Answer into a batch per loop,
 * which DeliverAnswers posts to that loop. Only the queue is shared between threads, so the answer
 * batches and their flag need no lock.
 */
#include "RedisWriter.h"

#include <hiredis/hiredis.h>

#include <algorithm>
#include <boost/asio/post.hpp>

#include "RedisAsyncClient.h"

namespace lanesmith::server {

// The thread is the last member, so the loop, its guard and the client exist before it runs.
RedisWriter::RedisWriter(const RedisAddress& address, const LoadedScript& script)
    : script_(script),
      keep_(boost::asio::make_work_guard(loop_)),
      client_(std::make_unique<RedisAsyncClient>(loop_.get_executor(), address)),
      thread_([this] { loop_.run(); }) {}

// The client is destroyed on the thread that uses it. Its reset is posted before the guard is
// dropped, since without the guard the loop may run out of work and end first.
RedisWriter::~RedisWriter() {
    boost::asio::post(loop_, [this] { client_.reset(); });
    keep_.reset();
    thread_.join();
}

void RedisWriter::Run(std::vector<std::string> args, const boost::asio::any_io_executor& loop,
                      Done done) {
    bool first = false;
    {
        std::lock_guard lock(queueMutex_);
        // Read before the push: a queue that already holds calls has a wake on its way.
        first = queued_.empty();
        queued_.push_back(Call{std::move(args), loop, std::move(done)});
    }
    // One wake of the thread for all the calls queued before it gets to them.
    if (first) boost::asio::post(loop_, [this] { SendQueued(); });
}

void RedisWriter::SendQueued() {
    std::vector<Call> calls;
    {
        std::lock_guard lock(queueMutex_);
        calls.swap(queued_);
    }
    for (Call& call : calls) {
        // Taken out first, because the callback below moves the rest of the call into itself.
        auto args = std::move(call.args);
        client_->Script(script_, std::move(args),
                        [this, call = std::move(call)](const redisReply* reply,
                                                       const std::string& error) mutable {
                            if (!reply) {
                                // Out of memory, or unable to write its files: a full store.
                                const bool full = error.rfind("redis: OOM", 0) == 0 ||
                                                  error.rfind("redis: MISCONF", 0) == 0;
                                call.error = full ? std::make_exception_ptr(StoreFullError(error))
                                                  : std::make_exception_ptr(StoreError(error));
                            } else if (reply->type == REDIS_REPLY_INTEGER) {
                                call.result = reply->integer;
                            }
                            Answer(std::move(call));
                        });
    }
}

// The replies of one read come one after another: their answers leave together, after it.
void RedisWriter::Answer(Call call) {
    auto batch = std::find_if(answers_.begin(), answers_.end(),
                              [&](const LoopAnswers& batch) { return batch.loop == call.loop; });
    if (batch == answers_.end()) batch = answers_.insert(answers_.end(), {call.loop, {}});
    batch->calls.push_back(std::move(call));
    if (delivering_) return;
    delivering_ = true;
    boost::asio::post(loop_, [this] { DeliverAnswers(); });
}

void RedisWriter::DeliverAnswers() {
    delivering_ = false;
    for (LoopAnswers& batch : answers_) {
        // Entries stay after their calls are sent, so a loop met before may have nothing waiting.
        if (batch.calls.empty()) continue;
        boost::asio::post(batch.loop, [calls = std::exchange(batch.calls, {})] {
            for (const Call& call : calls) call.done(call.error, call.result);
        });
    }
}

}  // namespace lanesmith::server
