// The typed array family, frame nodes and draw lists.
#include <algorithm>
#include <cstring>
#include <random>

#include "model_fixture.h"
#include "platform/machine.h"

namespace {

using TypedArrays = ModelTest;

// Growth is measured against the fixture's starting point, so each count must return to zero
// before the next one is tried.
TEST_F(TypedArrays, AllocationCountsElementSizeTimesCountAndFreeSetsNil) {
    for (int n : {0, 1, 5, 600}) {
        SCOPED_TRACE(n);
        Coord* c = NewCoords(n);
        FaceEntry* f = NewFaces(n);
        InstanceEntry* i = NewInstances(n);
        uint8_t* b = NewBytes(n);
        DrawList d = NewDrawList(n);
        ASSERT_TRUE(c && f && i && b && d);  // zero-size arrays are valid blocks too
        // The four plain arrays cost 4 + 26 + 3 + 1 = 34 bytes per element, and a draw list holds
        // n + 1 16-bit values because its count comes first. For n = 5 that is 170 + 12 = 182
        // bytes; for n = 0 only the list's 2 bytes remain, though all five blocks exist.
        EXPECT_EQ(HeapGrowth(), uint32_t(n * (4 + 26 + 3 + 1) + 2 * (n + 1)));
        EXPECT_EQ(BlockGrowth(), 5u);
        // Zero-filled.
        for (int k = 0; k < n; ++k) {
            ASSERT_EQ(c[k].X | c[k].Y, 0);
            ASSERT_EQ(b[k], 0);
        }
        EXPECT_EQ(d[0], 0);
        // A release is given the same n as the allocation, since the pointer does not carry the
        // size and the heap count must fall by the same amount.
        FreeCoords(c, n);
        FreeFaces(f, n);
        FreeInstances(i, n);
        FreeBytes(b, n);
        FreeDrawList(d, n);
        EXPECT_TRUE(!c && !f && !i && !b && !d);
        EXPECT_EQ(HeapGrowth(), 0u);
        EXPECT_EQ(BlockGrowth(), 0u);
        // A release of the nil pointer that is left does nothing.
        FreeBytes(b, n);
        EXPECT_EQ(BlockGrowth(), 0u);
    }
}

TEST_F(TypedArrays, FrameNodeCountsEighteenBytesAndStartsEmpty) {
    FrameNode* node = NewFrameNode();
    ASSERT_NE(node, nullptr);
    // The count uses the fixed kFrameNodeSize rather than sizeof, which would vary with the size
    // of the host's pointers.
    EXPECT_EQ(HeapGrowth(), kFrameNodeSize);
    EXPECT_EQ(BlockGrowth(), 1u);
    EXPECT_EQ(node->Next, nullptr);
    EXPECT_EQ(node->Prev, nullptr);
    EXPECT_EQ(node->Steps, 0);
    EXPECT_EQ(node->Instances, nullptr);
    EXPECT_EQ(node->Coords, nullptr);
    FreeFrameNode(node);
    EXPECT_EQ(node, nullptr);
    EXPECT_EQ(HeapGrowth(), 0u);
    FreeFrameNode(node);  // nil: nothing
    EXPECT_EQ(BlockGrowth(), 0u);
}

TEST_F(TypedArrays, AllocationBeyondTheBudgetEndsTheProgram) {
    // With 10 bytes left, the 18-byte node cannot fit. The failed request must not be charged, so
    // that afterwards three points (12 bytes) still fail and two (8 bytes) still fit.
    pc::SetHeapBudget(pc::HeapUsed() + 10);
    try {
        NewFrameNode();
        FAIL() << "no out-of-memory end";
    } catch (const pc::ProgramExit& e) {
        EXPECT_EQ(e.code, 203);
    }
    EXPECT_EQ(HeapGrowth(), 0u);
    EXPECT_THROW(NewCoords(3), pc::ProgramExit);
    Coord* fits = NewCoords(2);
    EXPECT_EQ(HeapGrowth(), 8u);
    FreeCoords(fits, 2);
}

TEST_F(TypedArrays, CopiesTakeExactlyNElementsAndIgnoreNil) {
    Coord src[3] = {{1, 2}, {3, 4}, {5, 6}};
    Coord dst[4] = {{9, 9}, {9, 9}, {9, 9}, {9, 9}};
    CopyCoords(src, dst, 3);
    // The unary plus hands EXPECT_EQ a promoted int, so no reference to the struct's field itself
    // is taken.
    EXPECT_EQ(+dst[2].X, 5);
    EXPECT_EQ(+dst[3].X, 9);  // beyond n untouched
    // A nil target has nothing to compare; the call only has to return. With a nil source the
    // target must keep its old values.
    CopyCoords(src, nullptr, 3);
    Coord keep[1] = {{7, 7}};
    CopyCoords(nullptr, keep, 1);
    EXPECT_EQ(+keep[0].X, 7);

    InstanceEntry isrc[2] = {{1, -5}, {0, 300}};
    InstanceEntry idst[3] = {{9, 9}, {9, 9}, {9, 9}};
    CopyInstances(isrc, idst, 2);
    EXPECT_EQ(+idst[0].Z, -5);
    EXPECT_EQ(+idst[1].Visible, 0);
    // 300 does not fit in one byte, so this also shows that both bytes of Z were copied.
    EXPECT_EQ(+idst[1].Z, 300);
    EXPECT_EQ(+idst[2].Z, 9);
    CopyInstances(nullptr, idst, 2);
    CopyInstances(isrc, nullptr, 2);
    EXPECT_EQ(+idst[0].Z, -5);

    uint8_t bsrc[3] = {1, 0, 1};
    uint8_t bdst[4] = {7, 7, 7, 7};
    CopyBytes(bsrc, bdst, 3);
    EXPECT_EQ(bdst[1], 0);
    EXPECT_EQ(bdst[3], 7);
    CopyBytes(nullptr, bdst, 3);
    CopyBytes(bsrc, nullptr, 3);
    EXPECT_EQ(bdst[0], 1);

    // A draw list copies its count and that many indices, nothing more.
    int16_t lsrc[5] = {2, 4, 3, 99, 99};
    int16_t ldst[5] = {-1, -1, -1, -1, -1};
    CopyDrawList(lsrc, ldst);
    EXPECT_EQ(ldst[0], 2);
    EXPECT_EQ(ldst[1], 4);
    EXPECT_EQ(ldst[2], 3);
    EXPECT_EQ(ldst[3], -1);
    CopyDrawList(nullptr, ldst);
    CopyDrawList(lsrc, nullptr);
    EXPECT_EQ(ldst[0], 2);
}

using DrawLists = ModelTest;

TEST_F(DrawLists, BuildListsFacesInTableOrderWithoutObjects) {
    DrawList list = NewDrawList(6);
    // The list keeps the zero count it got from NewDrawList.
    BuildDrawList(list);  // nothing loaded: untouched
    EXPECT_EQ(list[0], 0);
    BuildDrawList(nullptr);

    // The flags describe entries 2 to 6, entry 1 being the root object. Entries 3 and 6 are
    // objects too, which leaves faces 2, 4 and 5.
    LoadTestAnimation(Numbered({false, true, false, false, true}, 9, 1), false);
    BuildDrawList(list);
    ASSERT_EQ(list[0], 3);
    EXPECT_EQ(list[1], 2);
    EXPECT_EQ(list[2], 4);
    EXPECT_EQ(list[3], 5);
    FreeDrawList(list, 6);
}

TEST_F(DrawLists, SortTable) {
    struct Case {
        std::vector<int16_t> order;  // face indices as listed
        std::vector<int16_t> z;      // Z of entries 1..n
        std::vector<int16_t> sorted;
    } cases[] = {
        // Faces 2..5 with Z 5, 9, 5, 9: the 9s first, each group in its old order.
        {{2, 3, 4, 5}, {0, 5, 9, 5, 9}, {3, 5, 2, 4}},
        {{5, 4, 3, 2}, {0, 5, 9, 5, 9}, {5, 3, 4, 2}},
        {{1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}, {5, 4, 3, 2, 1}},
        {{1, 2, 3}, {3, 2, 1}, {1, 2, 3}},
        {{1, 2, 3}, {-1, 1, -32768}, {2, 1, 3}},  // signed depths
        {{1, 2}, {32767, -32768}, {1, 2}},
        {{2}, {0, 5}, {2}},
        {{3, 1, 2}, {7, 7, 7}, {3, 1, 2}},
    };
    // In the first case faces 3 and 5 have depth 9 and faces 2 and 4 depth 5, giving 3, 5, 2, 4.
    // The extreme pair 32767 and -32768 would go wrong if depths were compared by a 16-bit
    // difference, which would wrap.
    for (const Case& c : cases) {
        std::vector<InstanceEntry> inst(c.z.size());
        // Face numbers start at 1, so the depth of face k is in element k - 1.
        for (size_t i = 0; i < c.z.size(); ++i) inst[i] = InstanceEntry{1, c.z[i]};
        // The count goes in front of the indices, the layout SortDrawList expects; sorting must
        // leave it in place.
        std::vector<int16_t> list{int16_t(c.order.size())};
        list.insert(list.end(), c.order.begin(), c.order.end());
        SortDrawList(list.data(), inst.data());
        EXPECT_EQ(std::vector<int16_t>(list.begin() + 1, list.end()), c.sorted);
        EXPECT_EQ(list[0], int16_t(c.order.size()));
    }
}

TEST_F(DrawLists, SortIsAStableDescendingSortOfAnyList) {
    std::mt19937 random(12345);
    for (int round = 0; round < 200; ++round) {
        const int n = 1 + int(random() % 40);
        std::vector<InstanceEntry> inst(size_t(n) + 0);
        // Only seven depths occur, -3 to 3, so any list of more than seven faces is certain to
        // contain ties.
        for (auto& e : inst) e = InstanceEntry{1, int16_t(int(random() % 7) - 3)};
        std::vector<int16_t> list{int16_t(n)};
        for (int i = 1; i <= n; ++i) list.push_back(int16_t(i));
        std::shuffle(list.begin() + 1, list.end(), random);
        std::vector<int16_t> expected(list.begin() + 1, list.end());
        // The strict comparison treats equal depths as equivalent, so stable_sort keeps their
        // shuffled order, and SortDrawList must give the very same sequence.
        std::stable_sort(expected.begin(), expected.end(),
                         [&](int16_t a, int16_t b) { return inst[size_t(a - 1)].Z > inst[size_t(b - 1)].Z; });
        SortDrawList(list.data(), inst.data());
        ASSERT_EQ(std::vector<int16_t>(list.begin() + 1, list.end()), expected) << "round " << round;
    }
}

TEST_F(DrawLists, SortLeavesShortOrMissingInputsAlone) {
    InstanceEntry inst[2] = {{1, 1}, {1, 2}};
    // The count is 0, so the 1 and 2 behind it are not part of the list, even though their depths
    // would make a sort swap them.
    int16_t empty[3] = {0, 1, 2};
    SortDrawList(empty, inst);
    EXPECT_EQ(empty[1], 1);
    EXPECT_EQ(empty[2], 2);
    int16_t pair[3] = {2, 1, 2};
    SortDrawList(pair, nullptr);
    EXPECT_EQ(pair[1], 1);
    SortDrawList(nullptr, inst);
    // The same pair now does change places, which shows that it was the nil instances, not an
    // order already right, that left it alone before.
    SortDrawList(pair, inst);
    EXPECT_EQ(pair[1], 2);
    EXPECT_EQ(pair[2], 1);
}

TEST_F(DrawLists, SuccessiveFramesBreakTiesByThePreviousOrder) {
    // Frame 1 orders 2 before 3 (Z 9 > 5); in frame 2 both have Z 5, so a
    // list that starts as a copy of frame 1's keeps 2 before 3.
    LoadTestAnimation(Numbered({false, false, false}, 0, 2), false);
    InstanceEntry* f1 = FrameAt(1)->Instances;
    InstanceEntry* f2 = FrameAt(2)->Instances;
    // Element 1 belongs to entry 2, so in frame 1 entries 2, 3 and 4 have depths 5, 9 and 1 and
    // sort to 3, 2, 4.
    f1[1].Z = 5;
    f1[2].Z = 9;
    f1[3].Z = 1;
    f2[1].Z = 5;
    f2[2].Z = 5;
    f2[3].Z = 5;
    DrawList first = NewDrawList(Header.FaceCount);
    DrawList second = NewDrawList(Header.FaceCount);
    BuildDrawList(first);
    SortDrawList(first, f1);
    // The first 3 is the count, the other three values are the faces.
    EXPECT_EQ((std::vector<int16_t>(first, first + 4)), (std::vector<int16_t>{3, 3, 2, 4}));
    CopyDrawList(first, second);
    // All depths of frame 2 are equal, so the sort changes nothing and the copied order 3, 2, 4
    // stays; a freshly built list would have given 2, 3, 4.
    SortDrawList(second, f2);
    EXPECT_EQ((std::vector<int16_t>(second, second + 4)), (std::vector<int16_t>{3, 3, 2, 4}));
    FreeDrawList(first, Header.FaceCount);
    FreeDrawList(second, Header.FaceCount);
}

}  // namespace
