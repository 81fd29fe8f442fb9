#include "platform/engine/Routine.h"

#include <array>
#include <new>
#include <vector>

namespace lanesmith::engine {
namespace {

// Free lists per size class. Blocks are carved from chunks and never given back, so a
// warm pool serves every later frame without touching the heap. Main thread only.
constexpr std::array<std::size_t, 7> kClassSizes{128, 256, 512, 1024, 2048, 4096, 8192};
constexpr std::size_t kBlocksPerChunk = 32;

struct FreeBlock {
    FreeBlock* next;
};

struct Pool {
    std::array<FreeBlock*, kClassSizes.size()> heads{};
    std::vector<void*> chunks;  // keeps every chunk reachable for leak checkers
};

Pool& ThePool() {
    static Pool pool;
    return pool;
}

int ClassOf(std::size_t size) {
    for (std::size_t i = 0; i < kClassSizes.size(); ++i)
        if (size <= kClassSizes[i]) return static_cast<int>(i);
    return -1;
}

}  // namespace

void* RoutinePool::Allocate(std::size_t size) {
    const int cls = ClassOf(size);
    if (cls < 0) return ::operator new(size);
    Pool& pool = ThePool();
    FreeBlock*& head = pool.heads[static_cast<std::size_t>(cls)];
    if (!head) {
        const std::size_t blockSize = kClassSizes[static_cast<std::size_t>(cls)];
        auto* chunk = static_cast<std::byte*>(::operator new(blockSize* kBlocksPerChunk));
        pool.chunks.push_back(chunk);
        for (std::size_t i = 0; i < kBlocksPerChunk; ++i) {
            auto* block = reinterpret_cast<FreeBlock*>(chunk + i * blockSize);
            block->next = head;
            head = block;
        }
    }
    FreeBlock* block = head;
    head = block->next;
    return block;
}

void RoutinePool::Free(void* p, std::size_t size) noexcept {
    if (!p) return;
    const int cls = ClassOf(size);
    if (cls < 0) {
        ::operator delete(p);
        return;
    }
    auto* block = static_cast<FreeBlock*>(p);
    FreeBlock*& head = ThePool().heads[static_cast<std::size_t>(cls)];
    block->next = head;
    head = block;
}

}  // namespace lanesmith::engine
