/*
 * Keeps two counts under one mutex, in total and per address; Admit() raises both and the Slot's
 * destructor lowers them.
 */
#include "HashingPool.h"

namespace lanesmith::server {

HashingPool::HashingPool(int threads, int perAddress)
    : threads_(threads),
      capacity_(threads * kQueuedPerThread),
      perAddress_(perAddress),
      pool_(threads) {}

HashingPool::Slot::~Slot() {
    // A moved-from slot has no owner, so a place is given back once.
    if (owner_) owner_->Leave(address_);
}

std::optional<HashingPool::Slot> HashingPool::Admit(const std::string& address) {
    std::lock_guard lock(mutex_);
    // Running requests count too: 2 threads admit 32 at most.
    if (admitted_ >= capacity_) return std::nullopt;
    int& mine = perAddressInFlight_[address];
    if (mine >= perAddress_) return std::nullopt;
    ++mine;
    ++admitted_;
    return Slot(this, address);
}

void HashingPool::Leave(const std::string& address) {
    std::lock_guard lock(mutex_);
    --admitted_;
    const auto it = perAddressInFlight_.find(address);
    if (it != perAddressInFlight_.end() && --it->second <= 0) perAddressInFlight_.erase(it);
}

}  // namespace lanesmith::server
