#pragma once
// The live queries behind the event streams. Streams asking the same (field, limit) share
// one query; after every write that changed the records, each query with listeners is
// evaluated again on the worker pool, and its listeners hear of the result only when it
// differs from the one they have. A query evaluates once at a time; writes arriving
// meanwhile fold into one more evaluation, so a burst of writes costs a bounded number of
// queries and every listener still ends up with the newest result.
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "BoardResults.h"
#include "HttpTypes.h"

namespace lanesmith::server {

class Store;
class WorkerPool;

// The receiving end of a stream, implemented by the HTTP connection.
class EventSink {
public:
    virtual ~EventSink() = default;
    // Called from any thread with the full text of one server-sent event.
    virtual void Send(std::shared_ptr<const std::string> event) = 0;
};

class LiveQueries {
public:
    LiveQueries(Store& store, WorkerPool& workers, int maxStreamsPerAddress);

    // The sink hears the current result at once, then every change.
    void Add(const BoardQuery& board, std::shared_ptr<EventSink> sink);
    void Remove(const BoardQuery& board, const EventSink* sink);
    // The records changed (a write here, or through another instance). Called before the
    // write is acknowledged, so that no read after it gets a result from before it.
    void Changed();
    BoardResults& Results() { return results_; }

    // A place for one more stream from `address`; false when it has its share.
    bool ReserveStream(const std::string& address);
    void ReleaseStream(const std::string& address);

    // One server-sent event carrying a query result.
    static std::string EventText(const std::string& resultJson);

private:
    struct Query {
        std::vector<std::shared_ptr<EventSink>> sinks;
        std::vector<const EventSink*> waitingForFirst;
        std::shared_ptr<const std::string> lastEvent;
        std::shared_ptr<const std::string> lastJson;
        bool evaluating = false;
        bool again = false;
    };
    void Schedule(const BoardQuery& board, Query& query);  // with mutex_ held
    void Evaluate(BoardQuery board);                       // on a worker

    Store& store_;
    WorkerPool& workers_;
    const int maxStreamsPerAddress_;
    BoardResults results_;
    std::mutex mutex_;
    std::map<BoardQuery, Query> queries_;
    std::map<std::string, int> streamsPerAddress_;
};

}  // namespace lanesmith::server
