#pragma once
// The server's event loops: one io_context per thread, each run by its own thread, so that
// a connection lives on one loop from its accept to its close and its handlers never need a
// lock or a hand-off. New connections go to the loops in turn.
#include <utility>  // before asio: its awaitable.hpp uses std::exchange without including it

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <atomic>
#include <memory>
#include <vector>

namespace lanesmith::server {

class EventLoops {
public:
    explicit EventLoops(int count);
    EventLoops(const EventLoops&) = delete;
    EventLoops& operator=(const EventLoops&) = delete;

    int size() const { return static_cast<int>(loops_.size()); }
    // The first loop: signals, the listening socket, timers of the process.
    boost::asio::io_context& Main() { return *loops_.front()->io; }
    boost::asio::io_context& At(int index) { return *loops_[static_cast<std::size_t>(index)]->io; }
    // The index of the loop for the next new connection.
    int Next();
    // Runs every loop on a thread of its own (this one among them) until Stop().
    void Run();
    // From any thread: every loop ends; Run() returns.
    void Stop();

private:
    struct Loop {
        std::unique_ptr<boost::asio::io_context> io;
        boost::asio::executor_work_guard<boost::asio::io_context::executor_type> keep;
    };
    std::vector<std::unique_ptr<Loop>> loops_;
    std::atomic<unsigned> next_{0};
};

}  // namespace lanesmith::server
