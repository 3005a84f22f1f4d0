// The run time's heap: host allocations counted exactly against a budget.
//
// Every live block is kept with its size, so that releasing a block with
// another size than it was allocated with (which a plain free list would
// take silently, corrupting itself) stops the program at once with a clear
// message instead.
#include "platform/heap.h"
#include "platform/internal.h"
#include "platform/machine.h"

#include <cstdio>
#include <cstdlib>
#include <unordered_map>

namespace pc {

namespace {

struct Block {
    uint32_t size;
    // Blocks that outlive a reset of the machine (a test that ended
    // without releasing them) no longer count, but may still be released.
    bool counted;
};

std::unordered_map<void*, Block> blocks;
uint32_t budget = kDefaultHeapBudget;
uint32_t used = 0;
uint32_t liveBlocks = 0;

[[noreturn]] void HeapFault(const char* what, const void* block, uint32_t size, uint32_t expected) {
    std::fprintf(stderr, "heap fault: %s (block %p, released as %u bytes, allocated as %u bytes)\n", what, block,
                 static_cast<unsigned>(size), static_cast<unsigned>(expected));
    std::fflush(stderr);
    std::abort();
}

}  // namespace

void* HeapAlloc(uint32_t size) {
    if (size > MemAvail()) {
        TextWriteLine("Error: out of memory");
        Halt(203);
    }
    void* block = std::calloc(size == 0 ? 1 : size, 1);
    if (block == nullptr) {
        TextWriteLine("Error: out of memory");
        Halt(203);
    }
    blocks[block] = Block{size, true};
    used += size;
    ++liveBlocks;
    return block;
}

void HeapFree(void* block, uint32_t size) {
    if (block == nullptr) return;
    auto it = blocks.find(block);
    if (it == blocks.end()) HeapFault("release of a block that is not allocated", block, size, 0);
    if (it->second.size != size) HeapFault("release with the wrong size", block, size, it->second.size);
    if (it->second.counted) {
        used -= size;
        --liveBlocks;
    }
    blocks.erase(it);
    std::free(block);
}

uint32_t MemAvail() { return used >= budget ? 0 : budget - used; }
uint32_t MaxAvail() { return MemAvail(); }
uint32_t HeapUsed() { return used; }
uint32_t HeapBlocks() { return liveBlocks; }
void SetHeapBudget(uint32_t bytes) { budget = bytes; }
uint32_t HeapBudget() { return budget; }

namespace detail {

void HeapReset(uint32_t newBudget) {
    // The blocks themselves stay: a program's globals may still point at
    // them and release them later.
    for (auto& entry : blocks) entry.second.counted = false;
    used = 0;
    liveBlocks = 0;
    budget = newBudget;
}

}  // namespace detail

}  // namespace pc
