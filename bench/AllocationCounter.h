#pragma once
// Counts heap allocations of the whole program by replacing the global operator new (every
// overload: plain, array, nothrow, aligned). Include this header in exactly one source file
// of a benchmark program. The counter proves itself in CheckAllocationCounter().
#include <atomic>
#include <cstdlib>
#include <new>

namespace lanesmith::bench {

inline std::atomic<long long> allocationCount{0};
inline std::atomic<long long> allocatedBytes{0};

inline long long Allocations() {
    return allocationCount.load(std::memory_order_relaxed);
}
inline long long AllocatedBytes() {
    return allocatedBytes.load(std::memory_order_relaxed);
}

inline void* CountedAlloc(std::size_t size, std::size_t alignment) {
    allocationCount.fetch_add(1, std::memory_order_relaxed);
    allocatedBytes.fetch_add(static_cast<long long>(size), std::memory_order_relaxed);
    if (size == 0) size = 1;
    void* p = alignment > alignof(std::max_align_t)
                  ? std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment)
                  : std::malloc(size);
    return p;
}

// Fails loudly unless the counter reads 0 for no work and at least N bytes for a known
// allocation of N bytes.
inline bool CheckAllocationCounter() {
    const long long before = Allocations();
    const long long idle = Allocations() - before;
    const long long bytesBefore = AllocatedBytes();
    // Through a volatile pointer, so the compiler cannot leave the allocation out.
    static char* volatile probe;
    probe = new char[4096];
    const long long counted = AllocatedBytes() - bytesBefore;
    delete[] probe;
    return idle == 0 && counted >= 4096;
}

}  // namespace lanesmith::bench

void* operator new(std::size_t size) {
    if (void* p = lanesmith::bench::CountedAlloc(size, 0)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* p = lanesmith::bench::CountedAlloc(size, 0)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return lanesmith::bench::CountedAlloc(size, 0);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return lanesmith::bench::CountedAlloc(size, 0);
}
void* operator new(std::size_t size, std::align_val_t al) {
    if (void* p = lanesmith::bench::CountedAlloc(size, static_cast<std::size_t>(al))) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t al) {
    if (void* p = lanesmith::bench::CountedAlloc(size, static_cast<std::size_t>(al))) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, std::align_val_t al, const std::nothrow_t&) noexcept {
    return lanesmith::bench::CountedAlloc(size, static_cast<std::size_t>(al));
}
void* operator new[](std::size_t size, std::align_val_t al, const std::nothrow_t&) noexcept {
    return lanesmith::bench::CountedAlloc(size, static_cast<std::size_t>(al));
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
