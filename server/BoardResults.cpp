/*
 * Answers board reads from two levels of results: the calling thread's own map, read without the
 * lock, then the shared map under the mutex, whose hit is copied into the thread's map. Both
 * compare a result's stored generation with the current one.
 */
#include "BoardResults.h"

namespace lanesmith::server {
namespace {

std::atomic<std::uint64_t> nextId{1};

struct ThreadCopy {
    std::uint64_t owner = 0;
    std::map<BoardQuery, std::pair<std::uint64_t, std::shared_ptr<const std::string>>> results;
};
thread_local ThreadCopy threadCopy;

}  // namespace

BoardResults::BoardResults() : id_(nextId.fetch_add(1)) {}

std::shared_ptr<const std::string> BoardResults::Fresh(const BoardQuery& board) {
    const std::uint64_t now = Generation();
    // Ids are not reused, so a thread that turns to another instance drops its copies instead of
    // serving that instance's results.
    if (threadCopy.owner != id_) {
        threadCopy.owner = id_;
        threadCopy.results.clear();
    }
    if (const auto it = threadCopy.results.find(board);
        it != threadCopy.results.end() && it->second.first == now)
        return it->second.second;
    std::shared_ptr<const std::string> json;
    {
        std::lock_guard lock(mutex_);
        const auto it = results_.find(board);
        if (it == results_.end() || it->second.generation != now) return nullptr;
        json = it->second.json;
    }
    threadCopy.results[board] = {now, json};
    return json;
}

void BoardResults::Remember(const BoardQuery& board, std::uint64_t generation,
                            std::shared_ptr<const std::string> json) {
    std::lock_guard lock(mutex_);
    Result& result = results_[board];
    // A slow reader that began at generation 5 must not replace a result from 6.
    if (result.json && result.generation >= generation) return;
    result = {generation, std::move(json)};
}

}  // namespace lanesmith::server
