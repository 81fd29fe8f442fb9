/*
 * Keeps event streams supplied with the newest query results. A new stream or a change schedules
 * an evaluation on a worker, which stores the result and posts it to the loops with listeners,
 * where a fan-out hands it on slice by slice. queries_ is shared under mutex_, while the fan-outs
 * belong to their loop's thread and need no lock. Each Add() needs its Remove(), and each granted
 * ReserveStream() its ReleaseStream().
 */
#include "LiveQueries.h"

#include <algorithm>
#include <boost/asio/post.hpp>

#include "EventLoops.h"
#include "JsonText.h"
#include "ServerLog.h"
#include "Store.h"
#include "WorkerPool.h"

namespace lanesmith::server {

LiveQueries::LiveQueries(Store& store, WorkerPool& workers, EventLoops& loops,
                         int maxStreamsPerAddress)
    : store_(store),
      workers_(workers),
      loops_(loops),
      maxStreamsPerAddress_(maxStreamsPerAddress),
      loopStreams_(static_cast<std::size_t>(loops.size())) {}

std::string LiveQueries::EventText(const std::string& resultJson) {
    return "event: put\ndata: " + resultJson + "\n\n";
}

void LiveQueries::Add(const BoardQuery& board, EventSink* sink, int loop) {
    // The sink joins the fan-out before it is counted: a delivery posted from here on runs later
    // on this same loop and so finds it.
    loopStreams_[static_cast<std::size_t>(loop)].fanouts[board].Add(sink);
    LiveEvent current;
    {
        std::lock_guard lock(mutex_);
        Query& query = queries_[board];
        if (query.streamsOnLoop.empty()) {
            query.streamsOnLoop.assign(static_cast<std::size_t>(loops_.size()), 0);
            query.deliveryWaits.assign(static_cast<std::size_t>(loops_.size()), false);
        }
        ++query.streamsOnLoop[static_cast<std::size_t>(loop)];
        ++query.streams;
        if (query.last.chunk && !query.evaluating) {
            current = query.last;
        } else {
            // Nothing current to hand over: the flag makes the next successful evaluation deliver
            // even when its text equals the last one.
            query.someoneWaits = true;
            if (!query.evaluating) Schedule(board, query);
        }
    }
    LoopFanout::Hand(*sink, current);
}

void LiveQueries::Remove(const BoardQuery& board, EventSink* sink, int loop) {
    auto& local = loopStreams_[static_cast<std::size_t>(loop)].fanouts;
    if (const auto it = local.find(board); it != local.end()) {
        it->second.Remove(sink);
        // A slice still due finds it and lets it go then.
        if (it->second.IsEmpty() && !it->second.IsBusy()) local.erase(it);
    }
    std::lock_guard lock(mutex_);
    const auto it = queries_.find(board);
    if (it == queries_.end()) return;
    Query& query = it->second;
    --query.streamsOnLoop[static_cast<std::size_t>(loop)];
    --query.streams;
    // An evaluation in flight still refers to the entry; it drops it when it ends.
    if (query.streams == 0 && !query.evaluating) queries_.erase(it);
}

void LiveQueries::Changed() {
    results_.Invalidate();
    std::lock_guard lock(mutex_);
    for (auto& [board, query] : queries_) {
        if (query.evaluating)
            query.again = true;
        else
            Schedule(board, query);
    }
}

// The flag goes up under the lock before the post, so no second caller starts a parallel
// evaluation. The task copies board, since Evaluate() passes its own parameter, which may be gone
// when the task runs.
void LiveQueries::Schedule(const BoardQuery& board, Query& query) {
    query.evaluating = true;
    workers_.Post([this, board] { Evaluate(board); });
}

void LiveQueries::Evaluate(BoardQuery board) {
    std::shared_ptr<const std::string> json;
    // Read before the query: a number taken afterwards could file a result from before a write as
    // one from after it.
    const std::uint64_t generation = results_.Generation();
    try {
        json = std::make_shared<const std::string>(
            RecordsJson(store_.TopRecords(board.field, board.limit)));
        results_.Remember(board, generation, json);
    } catch (const StoreError& e) {
        LogLine(std::string("live query: ") + e.what());
    }
    std::vector<int> targets;
    {
        std::lock_guard lock(mutex_);
        const auto it = queries_.find(board);
        if (it == queries_.end()) return;
        Query& query = it->second;
        query.evaluating = false;
        if (json) {
            const bool changed = !query.last.chunk || *json != *query.lastJson;
            if (changed) {
                query.lastJson = json;
                // One counter serves every query, so a query dropped and made again still
                // outnumbers the old event a busy fan-out may hold, which Start() would otherwise
                // keep.
                query.last = {nextEventNumber_++,
                              std::make_shared<const EventChunk>(EventText(*json))};
            }
            if (changed || query.someoneWaits) {
                // A loop with a delivery still waiting takes this newer result with it.
                for (std::size_t loop = 0; loop < query.streamsOnLoop.size(); ++loop)
                    if (query.streamsOnLoop[loop] > 0 && !query.deliveryWaits[loop]) {
                        query.deliveryWaits[loop] = true;
                        targets.push_back(static_cast<int>(loop));
                    }
            }
            // Cleared only after a result: when the store fails, the waiting stream is still owed
            // one by the next evaluation.
            query.someoneWaits = false;
        }
        if (query.streams == 0) {
            queries_.erase(it);
        } else if (query.again) {
            query.again = false;
            Schedule(board, query);
        }
    }
    for (const int loop : targets)
        boost::asio::post(loops_.At(loop), [this, loop, board] { Deliver(loop, board); });
}

void LiveQueries::Deliver(int loop, const BoardQuery& board) {
    LiveEvent event;
    {
        std::lock_guard lock(mutex_);
        const auto query = queries_.find(board);
        if (query == queries_.end()) return;
        // Lowering the flag and reading the result under one lock loses nothing: a result stored
        // earlier is read here, one stored later finds the flag down and posts a new delivery. If
        // this query's events 7 and 8 are stored before this runs, only 8 is handed out.
        query->second.deliveryWaits[static_cast<std::size_t>(loop)] = false;
        event = query->second.last;
    }
    auto& local = loopStreams_[static_cast<std::size_t>(loop)].fanouts;
    const auto it = local.find(board);
    if (it != local.end() && it->second.Start(event)) PostSlice(loop, board);
}

void LiveQueries::ContinueFanout(int loop, const BoardQuery& board) {
    auto& local = loopStreams_[static_cast<std::size_t>(loop)].fanouts;
    const auto it = local.find(board);
    if (it == local.end()) return;
    if (it->second.Continue())
        PostSlice(loop, board);
    else if (it->second.IsEmpty())
        local.erase(it);
}

void LiveQueries::PostSlice(int loop, const BoardQuery& board) {
    boost::asio::post(loops_.At(loop), [this, loop, board] { ContinueFanout(loop, board); });
}

// Test and count share one lock, so two loops can't both take the last place. With a limit of 3,
// the third call finds 2 and makes it 3; the fourth finds 3 and is refused uncounted.
bool LiveQueries::ReserveStream(const std::string& address) {
    std::lock_guard lock(mutex_);
    int& count = streamsPerAddress_[address];
    if (count >= maxStreamsPerAddress_) return false;
    ++count;
    return true;
}

void LiveQueries::ReleaseStream(const std::string& address) {
    std::lock_guard lock(mutex_);
    const auto it = streamsPerAddress_.find(address);
    if (it == streamsPerAddress_.end()) return;
    if (--it->second <= 0) streamsPerAddress_.erase(it);
}

}  // namespace lanesmith::server
