#pragma once
// Counts heap allocations of the whole process at the C allocator: every malloc, calloc,
// realloc and aligned allocation, whoever makes it (the game, the standard library's
// operator new, SDL and its renderers). The program's own definitions of the allocator
// functions take the place of the C library's for every library loaded, and forward to
// the C library's real ones. Include this header in exactly one source file of a benchmark
// program. The counter proves itself in CheckAllocationCounter().
#include <atomic>
#include <cerrno>
#include <cstddef>

#include "LibcAllocator.h"

namespace lanesmith::bench {

inline std::atomic<long long> allocationCount{0};
inline std::atomic<long long> allocatedBytes{0};

inline long long Allocations() {
    return allocationCount.load(std::memory_order_relaxed);
}
inline long long AllocatedBytes() {
    return allocatedBytes.load(std::memory_order_relaxed);
}
inline void Count(std::size_t size) {
    allocationCount.fetch_add(1, std::memory_order_relaxed);
    allocatedBytes.fetch_add(static_cast<long long>(size), std::memory_order_relaxed);
}

// Fails loudly unless the counter reads 0 for no work and at least N bytes for a known
// allocation of N bytes, through operator new (which goes through malloc).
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

extern "C" {
void* malloc(std::size_t size) {
    lanesmith::bench::Count(size);
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
    lanesmith::bench::Count(count * size);
    return __libc_calloc(count, size);
}
void* realloc(void* p, std::size_t size) {
    lanesmith::bench::Count(size);
    return __libc_realloc(p, size);
}
void free(void* p) {
    __libc_free(p);
}
void* memalign(std::size_t alignment, std::size_t size) {
    lanesmith::bench::Count(size);
    return __libc_memalign(alignment, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) {
    lanesmith::bench::Count(size);
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
    lanesmith::bench::Count(size);
    void* p = __libc_memalign(alignment, size);
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}
}
