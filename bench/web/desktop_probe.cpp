// Loaded into the desktop game with LD_PRELOAD by bench/web/run, so that the figures
// compared with the page's come from the very command the page runs, unchanged:
//   - the moment the first frame is on the screen (SDL_RenderPresent returned), as the
//     wall clock's nanoseconds, for "open to first frame";
//   - the heap's peak: the most bytes ever held in live blocks (at their usable size), and
//     the most the allocator took from the system (malloc_info's "max"), the figure the
//     page reads from its own allocator.
// Each is written at exit to the file LANESMITH_PROBE_OUT names, one "name value" a line.
#include <dlfcn.h>
#include <malloc.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "../LibcAllocator.h"

namespace {

std::atomic<long long> liveBytes{0};
std::atomic<long long> peakLiveBytes{0};
std::atomic<long long> firstPresentNs{0};

void Add(void* p) {
    if (!p) return;
    const auto size = static_cast<long long>(malloc_usable_size(p));
    const long long now = liveBytes.fetch_add(size, std::memory_order_relaxed) + size;
    long long peak = peakLiveBytes.load(std::memory_order_relaxed);
    while (now > peak &&
           !peakLiveBytes.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
    }
}

void Remove(void* p) {
    if (p)
        liveBytes.fetch_sub(static_cast<long long>(malloc_usable_size(p)),
                            std::memory_order_relaxed);
}

// The allocator's own high-water mark of the memory it took, summed over its arenas: the
// last "max" of malloc_info's report is the total.
long long SystemPeakBytes() {
    char* text = nullptr;
    std::size_t size = 0;
    FILE* report = open_memstream(&text, &size);
    if (!report) return -1;
    malloc_info(0, report);
    std::fclose(report);
    long long peak = -1;
    const char* key = "<system type=\"max\" size=\"";
    for (const char* at = text; (at = std::strstr(at, key)); at += std::strlen(key))
        peak = std::atoll(at + std::strlen(key));
    __libc_free(text);
    return peak;
}

struct Report {
    ~Report() {
        const char* path = std::getenv("LANESMITH_PROBE_OUT");
        if (!path) return;
        FILE* out = std::fopen(path, "w");
        if (!out) return;
        std::fprintf(out, "first_present_ns %lld\nheap_live_peak %lld\nheap_system_peak %lld\n",
                     firstPresentNs.load(), peakLiveBytes.load(), SystemPeakBytes());
        std::fclose(out);
    }
} report;

}  // namespace

extern "C" {

void SDL_RenderPresent(void* renderer) {
    using Present = void (*)(void*);
    static const auto real = reinterpret_cast<Present>(dlsym(RTLD_NEXT, "SDL_RenderPresent"));
    real(renderer);
    if (firstPresentNs.load(std::memory_order_relaxed) == 0) {
        timespec t{};
        clock_gettime(CLOCK_REALTIME, &t);
        firstPresentNs = static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
    }
}

void* malloc(std::size_t size) {
    void* p = __libc_malloc(size);
    Add(p);
    return p;
}
void* calloc(std::size_t count, std::size_t size) {
    void* p = __libc_calloc(count, size);
    Add(p);
    return p;
}
void* realloc(void* p, std::size_t size) {
    const long long before = p ? static_cast<long long>(malloc_usable_size(p)) : 0;
    void* moved = __libc_realloc(p, size);
    if (moved || size == 0) liveBytes.fetch_sub(before, std::memory_order_relaxed);
    Add(moved);
    return moved;
}
void free(void* p) {
    Remove(p);
    __libc_free(p);
}
void* memalign(std::size_t alignment, std::size_t size) {
    void* p = __libc_memalign(alignment, size);
    Add(p);
    return p;
}
void* aligned_alloc(std::size_t alignment, std::size_t size) {
    return memalign(alignment, size);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
    void* p = memalign(alignment, size);
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}
void* valloc(std::size_t size) {
    return memalign(4096, size);
}

}  // extern "C"
