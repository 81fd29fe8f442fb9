#pragma once
// Password hashing on threads of its own, so that store calls never wait behind it. Its
// queue is bounded and each client address may have only a few hashes in flight: beyond
// either, a login or registration is refused at once (429 with Retry-After) instead of
// queued, so one address sending logins by the hundred slows only itself.
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "WorkerPool.h"

namespace lanesmith::server {

class HashingPool {
public:
    static constexpr int kQueuedPerThread = 16;
    static constexpr int kInFlightPerAddress = 4;

    HashingPool(int threads, int perAddress = kInFlightPerAddress);

    // A place in the queue, held while a request's hashing lasts.
    class Slot {
    public:
        Slot(Slot&& other) noexcept
            : owner_(std::exchange(other.owner_, nullptr)), address_(std::move(other.address_)) {}
        Slot& operator=(Slot&&) = delete;
        ~Slot();

    private:
        friend class HashingPool;
        Slot(HashingPool* owner, std::string address)
            : owner_(owner), address_(std::move(address)) {}
        HashingPool* owner_;
        std::string address_;
    };

    // None when the queue is full or `address` has its share in flight.
    std::optional<Slot> Admit(const std::string& address);

    template <class F>
    auto Run(F f) {
        return pool_.Run(std::move(f));
    }
    void Join() { pool_.Join(); }
    int threads() const { return threads_; }

private:
    void Leave(const std::string& address);

    const int threads_;
    const int capacity_;
    const int perAddress_;
    WorkerPool pool_;
    std::mutex mutex_;
    int admitted_ = 0;
    std::map<std::string, int> perAddressInFlight_;
};

}  // namespace lanesmith::server
