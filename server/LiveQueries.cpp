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

void LiveQueries::Hand(EventSink& sink, const LiveEvent& event) {
    // An older result arriving late (posted before one this stream already has) is skipped.
    if (!event.text || event.number <= sink.delivered_) return;
    sink.delivered_ = event.number;
    sink.Send(event.text);
}

void LiveQueries::Add(const BoardQuery& board, EventSink* sink, int loop) {
    loopStreams_[static_cast<std::size_t>(loop)].sinks[board].push_back(sink);
    LiveEvent current;
    {
        std::lock_guard lock(mutex_);
        Query& query = queries_[board];
        if (query.streamsOnLoop.empty())
            query.streamsOnLoop.assign(static_cast<std::size_t>(loops_.size()), 0);
        ++query.streamsOnLoop[static_cast<std::size_t>(loop)];
        ++query.streams;
        if (query.last.text && !query.evaluating) {
            current = query.last;
        } else {
            query.someoneWaits = true;
            if (!query.evaluating) Schedule(board, query);
        }
    }
    Hand(*sink, current);
}

void LiveQueries::Remove(const BoardQuery& board, EventSink* sink, int loop) {
    auto& local = loopStreams_[static_cast<std::size_t>(loop)].sinks;
    if (const auto it = local.find(board); it != local.end()) {
        std::erase(it->second, sink);
        if (it->second.empty()) local.erase(it);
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

void LiveQueries::Schedule(const BoardQuery& board, Query& query) {
    query.evaluating = true;
    workers_.Post([this, board] { Evaluate(board); });
}

void LiveQueries::Evaluate(BoardQuery board) {
    std::shared_ptr<const std::string> json;
    const std::uint64_t generation = results_.Generation();
    try {
        json = std::make_shared<const std::string>(
            RecordsJson(store_.TopRecords(board.field, board.limit)));
        results_.Remember(board, generation, json);
    } catch (const StoreError& e) {
        LogLine(std::string("live query: ") + e.what());
    }
    LiveEvent event;
    std::vector<int> targets;
    {
        std::lock_guard lock(mutex_);
        const auto it = queries_.find(board);
        if (it == queries_.end()) return;
        Query& query = it->second;
        query.evaluating = false;
        if (json) {
            const bool changed = !query.last.text || *json != *query.lastJson;
            if (changed) {
                query.lastJson = json;
                query.last = {nextEventNumber_++,
                              std::make_shared<const std::string>(EventText(*json))};
            }
            if (changed || query.someoneWaits) {
                event = query.last;
                for (std::size_t loop = 0; loop < query.streamsOnLoop.size(); ++loop)
                    if (query.streamsOnLoop[loop] > 0) targets.push_back(static_cast<int>(loop));
            }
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
        boost::asio::post(loops_.At(loop), [this, loop, board, event] { Deliver(loop, board, event); });
}

void LiveQueries::Deliver(int loop, const BoardQuery& board, const LiveEvent& event) {
    auto& local = loopStreams_[static_cast<std::size_t>(loop)].sinks;
    const auto it = local.find(board);
    if (it == local.end()) return;
    // A send only starts a write, it never ends its stream at once: the list stays put.
    for (EventSink* sink : it->second) Hand(*sink, event);
}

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
