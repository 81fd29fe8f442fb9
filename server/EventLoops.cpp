/*
 * Builds the loops, deals them out in rotation and runs them, the calling thread taking the first,
 * so Run() returns only once all have ended.
 */
#include "EventLoops.h"

#include <algorithm>
#include <thread>

namespace lanesmith::server {

EventLoops::EventLoops(int count) {
    for (int i = 0; i < std::max(1, count); ++i) {
        // A hint of 1: only this loop's thread runs it, so asio takes fewer locks.
        auto io = std::make_unique<boost::asio::io_context>(1);
        // Without the guard, run() would return at once on a loop that has no connection yet.
        auto keep = boost::asio::make_work_guard(*io);
        loops_.push_back(std::make_unique<Loop>(Loop{std::move(io), std::move(keep)}));
    }
}

int EventLoops::Next() {
    // With 3 loops the turns 0, 1, 2, 3 give 0, 1, 2, 0.
    const unsigned turn = next_.fetch_add(1, std::memory_order_relaxed);
    return static_cast<int>(turn % loops_.size());
}

void EventLoops::Run() {
    std::vector<std::thread> threads;
    for (std::size_t i = 1; i < loops_.size(); ++i)
        threads.emplace_back([io = loops_[i]->io.get()] { io->run(); });
    loops_.front()->io->run();
    for (auto& thread : threads) thread.join();
}

void EventLoops::Stop() {
    for (auto& loop : loops_) loop->io->stop();
}

}  // namespace lanesmith::server
