#pragma once
// Internal to the SDL backend. Memory freed by the caches (rasters of a screen left behind,
// the renderer's own buffers) stays with the C allocator, in pages scattered over its heaps,
// where the next screen's rasters seldom fit; over a few runs that grows by megabytes. The
// sweep hands those pages back to the system once a second.
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace lanesmith::engine {

inline void ReturnFreePages() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace lanesmith::engine
