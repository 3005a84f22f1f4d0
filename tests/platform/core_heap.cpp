// The run time's heap: exact accounting, the budget, release faults.
#include "platform/heap.h"
#include "tests/platform/core_support.h"

#include <vector>

namespace {

using core_test::Machine;

using HeapTest = Machine;

TEST_F(HeapTest, BlocksAreCountedExactlyAndZeroFilled) {
    const uint32_t budget = pc::HeapBudget();
    EXPECT_EQ(budget, pc::kDefaultHeapBudget);
    EXPECT_EQ(pc::MemAvail(), budget);
    // The two zeros check that even empty blocks get addresses of their own and count as blocks
    // while adding no bytes: after the first one, 0 bytes are used in 1 block.
    const uint32_t sizes[] = {0, 1, 100, 65536, 0};
    std::vector<void*> blocks;
    uint32_t total = 0;
    for (uint32_t size : sizes) {
        auto* block = static_cast<uint8_t*>(pc::HeapAlloc(size));
        ASSERT_NE(block, nullptr);
        for (uint32_t i = 0; i < size; ++i) ASSERT_EQ(block[i], 0) << size << " at " << i;
        for (void* other : blocks) EXPECT_NE(other, block);  // size 0 too
        blocks.push_back(block);
        total += size;
        EXPECT_EQ(pc::HeapUsed(), total);
        EXPECT_EQ(pc::MemAvail(), budget - total);
        // The largest block to be had equals all free memory, so fragmentation plays no part in
        // this heap.
        EXPECT_EQ(pc::MaxAvail(), pc::MemAvail());
        EXPECT_EQ(pc::HeapBlocks(), blocks.size());
    }
    for (size_t i = 0; i < blocks.size(); ++i) {
        pc::HeapFree(blocks[i], sizes[i]);
        total -= sizes[i];
        EXPECT_EQ(pc::HeapUsed(), total);
    }
    EXPECT_EQ(pc::HeapBlocks(), 0u);
    EXPECT_EQ(pc::MemAvail(), budget);
    pc::HeapFree(nullptr, 10);  // nil does nothing
    EXPECT_EQ(pc::MemAvail(), budget);
}

TEST_F(HeapTest, AllocationBeyondTheBudgetEndsTheProgramWith203) {
    pc::HeadlessOptions options;
    options.heapBudget = 1000;
    pc::StartHeadless(options);
    void* first = pc::HeapAlloc(600);
    try {
        // 600 + 401 is 1001, one byte over the budget. The exit arrives as an exception, so the
        // test can go on and see that the refused request left the 600 bytes in use unchanged.
        pc::HeapAlloc(401);
        FAIL() << "allocated beyond the budget";
    } catch (const pc::ProgramExit& e) {
        EXPECT_EQ(e.code, 203);
    }
    EXPECT_EQ(pc::TextOutput(), "Error: out of memory\n");
    EXPECT_EQ(pc::HeapUsed(), 600u);
    void* exact = pc::HeapAlloc(400);  // the last byte can be had
    EXPECT_EQ(pc::MemAvail(), 0u);
    pc::HeapFree(exact, 400);
    pc::HeapFree(first, 600);

    // A lowered budget below what is in use leaves nothing available.
    void* block = pc::HeapAlloc(800);
    // With 800 bytes in use, 500 - 800 must come out as 0 and not wrap round to a huge unsigned
    // number.
    pc::SetHeapBudget(500);
    EXPECT_EQ(pc::MemAvail(), 0u);
    EXPECT_THROW(pc::HeapAlloc(1), pc::ProgramExit);
    pc::HeapFree(block, 800);
    EXPECT_EQ(pc::MemAvail(), 500u);
}

TEST_F(HeapTest, BlocksFromBeforeARestartNoLongerCountButCanBeReleased) {
    void* old = pc::HeapAlloc(300);
    pc::StartHeadless();
    EXPECT_EQ(pc::HeapUsed(), 0u);
    EXPECT_EQ(pc::HeapBlocks(), 0u);
    void* fresh = pc::HeapAlloc(50);
    // The old block has to be recognised as one from before the restart: taking its 300 bytes off
    // the 50 now in use would wrap the count.
    pc::HeapFree(old, 300);
    EXPECT_EQ(pc::HeapUsed(), 50u);
    pc::HeapFree(fresh, 50);
    EXPECT_EQ(pc::HeapUsed(), 0u);
}

using HeapDeathTest = Machine;

TEST_F(HeapDeathTest, ReleasingWithAnotherSizeOrAnUnknownBlockAborts) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    void* block = pc::HeapAlloc(64);
    // The statement runs in a child process, so the abort leaves this process's block allocated,
    // and it can still be released below with its true size. The message names the size given
    // first, then the real one.
    EXPECT_DEATH(pc::HeapFree(block, 63), "release with the wrong size.*63 bytes.*64 bytes");
    int local = 0;
    EXPECT_DEATH(pc::HeapFree(&local, 4), "release of a block that is not allocated");
    pc::HeapFree(block, 64);
    EXPECT_DEATH(pc::HeapFree(block, 64), "not allocated");  // twice
}

}  // namespace
