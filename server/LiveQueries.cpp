#include "LiveQueries.h"

#include <algorithm>

#include "JsonText.h"
#include "ServerLog.h"
#include "Store.h"
#include "WorkerPool.h"

namespace lanesmith::server {

LiveQueries::LiveQueries(Store& store, WorkerPool& workers, int maxStreamsPerAddress)
    : store_(store), workers_(workers), maxStreamsPerAddress_(maxStreamsPerAddress) {}

std::string LiveQueries::EventText(const std::string& resultJson) {
    return "event: put\ndata: " + resultJson + "\n\n";
}

void LiveQueries::Add(const BoardQuery& board, std::shared_ptr<EventSink> sink) {
    std::lock_guard lock(mutex_);
    Query& query = queries_[board];
    query.sinks.push_back(sink);
    if (query.lastEvent && !query.evaluating) {
        sink->Send(query.lastEvent);
        return;
    }
    query.waitingForFirst.push_back(sink.get());
    if (!query.evaluating) Schedule(board, query);
}

void LiveQueries::Remove(const BoardQuery& board, const EventSink* sink) {
    std::lock_guard lock(mutex_);
    const auto it = queries_.find(board);
    if (it == queries_.end()) return;
    Query& query = it->second;
    std::erase_if(query.sinks, [sink](const auto& s) { return s.get() == sink; });
    std::erase(query.waitingForFirst, sink);
    // An evaluation in flight still refers to the entry; it drops it when it ends.
    if (query.sinks.empty() && !query.evaluating) queries_.erase(it);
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
    std::lock_guard lock(mutex_);
    const auto it = queries_.find(board);
    if (it == queries_.end()) return;
    Query& query = it->second;
    query.evaluating = false;
    if (json) {
        const bool changed = !query.lastEvent || *json != *query.lastJson;
        if (changed) {
            query.lastJson = json;
            query.lastEvent = std::make_shared<const std::string>(EventText(*json));
        }
        for (const auto& sink : query.sinks)
            if (changed || std::find(query.waitingForFirst.begin(), query.waitingForFirst.end(),
                                     sink.get()) != query.waitingForFirst.end())
                sink->Send(query.lastEvent);
        query.waitingForFirst.clear();
    }
    if (query.sinks.empty()) {
        queries_.erase(it);
    } else if (query.again) {
        query.again = false;
        Schedule(board, query);
    }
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
