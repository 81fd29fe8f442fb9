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
// a new result is posted once to each loop that has listeners, as one shared chunk that
// every stream of the query writes (see LoopFanout). A loop that is behind takes only the
// newest result when it gets to it: at most one delivery a query waits on each loop.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "BoardResults.h"
#include "HttpTypes.h"
#include "LoopFanout.h"

namespace lanesmith::server {

class EventLoops;
class Store;
class WorkerPool;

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
        std::vector<bool> deliveryWaits;  // by loop: a Deliver() posted and not yet run
        bool someoneWaits = false;        // a stream added while its first result was being made
        bool evaluating = false;
        bool again = false;
    };
    // The streams of one loop; touched only on that loop's thread.
    struct LoopStreams {
        std::map<BoardQuery, LoopFanout> fanouts;
    };
    void Schedule(const BoardQuery& board, Query& query);    // with mutex_ held
    void Evaluate(BoardQuery board);                         // on a worker
    void Deliver(int loop, const BoardQuery& board);         // on `loop`: the newest result
    void ContinueFanout(int loop, const BoardQuery& board);  // on `loop`: its next slice
    void PostSlice(int loop, const BoardQuery& board);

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
