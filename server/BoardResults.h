#pragma once
// The latest known result of each board query, so that a plain read of a board is answered
// from memory. Every write that changes the records bumps a generation number; a result is
// fresh only while the generation it was read at is still the current one, so a reader
// never sees a result older than a write that was acknowledged before it asked. A hit costs
// no lock: each thread keeps its own copy of the results it served.
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "HttpTypes.h"

namespace lanesmith::server {

class BoardResults {
public:
    BoardResults();

    // The generation to pass to Remember(): taken before the store is read.
    std::uint64_t Generation() const { return generation_.load(std::memory_order_acquire); }
    // The records changed: every result read before now is stale.
    void Invalidate() { generation_.fetch_add(1, std::memory_order_acq_rel); }

    // The JSON of `board` when a fresh one is known, else null.
    std::shared_ptr<const std::string> Fresh(const BoardQuery& board);
    // A result read from the store, begun at `generation`.
    void Remember(const BoardQuery& board, std::uint64_t generation,
                  std::shared_ptr<const std::string> json);

private:
    struct Result {
        std::uint64_t generation = 0;
        std::shared_ptr<const std::string> json;
    };
    const std::uint64_t id_;  // tells this instance's thread copies apart from another's
    std::atomic<std::uint64_t> generation_{1};
    std::mutex mutex_;
    std::map<BoardQuery, Result> results_;  // at most 3 fields × 100 limits
};

}  // namespace lanesmith::server
