#pragma once
// The small pool of threads on which store calls and password hashing run, so that the
// event loop never blocks. Run() is awaited from a connection's coroutine and resumes it
// on its own executor.
#include <utility>  // before asio: its awaitable.hpp uses std::exchange without including it

#include <boost/asio/awaitable.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <type_traits>

namespace lanesmith::server {

class WorkerPool {
public:
    explicit WorkerPool(int threads) : pool_(static_cast<std::size_t>(threads)) {}

    template <class F>
    boost::asio::awaitable<std::invoke_result_t<F&>> Run(F f) {
        using Result = std::invoke_result_t<F&>;
        // Every step is named: g++ 12 destroys a non-trivial temporary of a co_await
        // expression twice.
        auto call = [](F work) -> boost::asio::awaitable<Result> { co_return work(); };
        auto spawned = boost::asio::co_spawn(pool_, call(std::move(f)), boost::asio::use_awaitable);
        co_return co_await std::move(spawned);
    }
    template <class F>
    void Post(F f) {
        boost::asio::post(pool_, std::move(f));
    }
    // Waits for the queued work, then ends the threads.
    void Join() { pool_.join(); }

private:
    boost::asio::thread_pool pool_;
};

}  // namespace lanesmith::server
