// The run time's heap. Memory the programs allocate is counted against a
// fixed budget, so the free-memory figures they compare estimates with are
// real and tests can lower the budget to reach every refusal.
#pragma once
#include <cstdint>

namespace pc {

// Default budget: room for the largest animation within the limits plus
// its playback buffers and the window backgrounds.
constexpr uint32_t kDefaultHeapBudget = 16u * 1024u * 1024u;

// Allocates size bytes (zero-filled). Beyond the budget the program ends
// with the run time's out-of-memory error (a line on the text screen and
// exit code 203). A size of 0 returns a valid unique pointer.
void* HeapAlloc(uint32_t size);
// Releases a block with the size it was allocated with; nil does nothing.
void HeapFree(void* block, uint32_t size);
// Total free memory and the largest free block, in bytes.
uint32_t MemAvail();
uint32_t MaxAvail();
// Bytes currently allocated and the number of live blocks (leak checks).
uint32_t HeapUsed();
uint32_t HeapBlocks();
void SetHeapBudget(uint32_t bytes);
uint32_t HeapBudget();

}  // namespace pc
