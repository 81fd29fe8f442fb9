#pragma once
// The live queries behind the event streams. Streams asking the same (field, limit) share
// one query; after every write that changed the records, each query with listeners is
// evaluated again on the worker pool, and its listeners hear of the result only when it
// differs from the one they have. A query evaluates once at a time; writes arriving
// meanwhile fold into one more evaluation, so a burst of writes costs a bounded number of
// queries and every listener still ends up with the newest result. The results also answer
// plain reads of the same boards (see BoardResults).
//
// Fan-out takes no lock per stream: each event loop keeps the list of its own streams, and
// a new result is posted once to each loop that has listeners, as one shared text that
// every stream of the query writes.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "BoardResults.h"
#include "HttpTypes.h"

namespace lanesmith::server {

class EventLoops;
class Store;
class WorkerPool;

// One server-sent event carrying a query result, numbered in the order results were made.
struct LiveEvent {
    std::uint64_t number = 0;
    std::shared_ptr<const std::string> text;
};

// The receiving end of a stream, implemented by the HTTP connection. Everything here runs
// on the stream's own event loop.
class EventSink {
public:
    virtual ~EventSink() = default;
    // The full text of one server-sent event, newer than any sent before.
    virtual void Send(std::shared_ptr<const std::string> event) = 0;

private:
    friend class LiveQueries;
    std::uint64_t delivered_ = 0;  // the number of the newest event handed over
};

class LiveQueries {
public:
    LiveQueries(Store& store, WorkerPool& workers, EventLoops& loops, int maxStreamsPerAddress);

    // On the sink's loop (`loop`, its index): it hears the current result at once, then
    // every change, until Remove().
    void Add(const BoardQuery& board, EventSink* sink, int loop);
    void Remove(const BoardQuery& board, EventSink* sink, int loop);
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
        std::vector<int> streamsOnLoop;  // by loop index
        int streams = 0;
        LiveEvent last;
        std::shared_ptr<const std::string> lastJson;
        bool someoneWaits = false;  // a stream added while its first result was being made
        bool evaluating = false;
        bool again = false;
    };
    // The streams of one loop; touched only on that loop's thread.
    struct LoopStreams {
        std::map<BoardQuery, std::vector<EventSink*>> sinks;
    };
    void Schedule(const BoardQuery& board, Query& query);  // with mutex_ held
    void Evaluate(BoardQuery board);                       // on a worker
    void Deliver(int loop, const BoardQuery& board, const LiveEvent& event);  // on `loop`
    static void Hand(EventSink& sink, const LiveEvent& event);

    Store& store_;
    WorkerPool& workers_;
    EventLoops& loops_;
    const int maxStreamsPerAddress_;
    BoardResults results_;
    std::vector<LoopStreams> loopStreams_;
    std::mutex mutex_;
    std::map<BoardQuery, Query> queries_;
    std::uint64_t nextEventNumber_ = 1;
    std::map<std::string, int> streamsPerAddress_;
};

}  // namespace lanesmith::server
