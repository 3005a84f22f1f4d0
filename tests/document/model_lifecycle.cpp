// The document's lifecycle: start-up, new header, activation, frame
// switch snapshot, release; with the exact heap sizes the estimates count.
#include <cstring>

#include "model_fixture.h"

namespace {

using DocumentLifecycle = ModelTest;

// Every global is given a non-empty value first, so a field that InitDocument forgets shows up as
// a leftover.
TEST_F(DocumentLifecycle, InitDocumentEmptiesEverything) {
    // The pointers are aimed at static storage, which the heap never handed out, so InitDocument
    // may only drop them and must not release them.
    static FrameNode someNode{};
    static Coord someCoords[1];
    static uint8_t someBytes[1];
    Header.FrameCount = 7;
    Header.CoordCount = 3;
    FirstFrame = CurrentFrame = &someNode;
    CurrentFrameNo = 4;
    CurrentCoords = UndoCoords = someCoords;
    Selected = someBytes;
    // Slots are numbered 1 to 6, here and wherever the tests walk the stored selections.
    for (int i = 1; i <= 6; ++i) {
        StoredSelection[i] = someBytes;
        StoredSelectionSet[i] = true;
    }
    AnimLoaded = true;
    PlayStart = 2;
    PlayEnd = 5;

    InitDocument();
    EXPECT_FALSE(AnimLoaded);
    // The unary plus yields an int copy, so the check binds no reference to the header field and a
    // byte-sized one prints as a number.
    EXPECT_EQ(+Header.FrameCount, 0);
    EXPECT_EQ(FaceTable, nullptr);
    EXPECT_EQ(FirstFrame, nullptr);
    EXPECT_EQ(CurrentFrame, nullptr);
    EXPECT_EQ(CurrentFrameNo, 0);
    EXPECT_EQ(CurrentCoords, nullptr);
    EXPECT_EQ(UndoCoords, nullptr);
    EXPECT_EQ(Selected, nullptr);
    for (int i = 1; i <= 6; ++i) {
        EXPECT_EQ(StoredSelection[i], nullptr);
        EXPECT_FALSE(StoredSelectionSet[i]);
    }
    EXPECT_EQ(PlayStart, 1);
    EXPECT_EQ(PlayEnd, 1);
    EXPECT_EQ(pc::HeapUsed(), heapAtStart_);  // nothing to release at start-up
}

// The counts, date and rate are set beforehand to values NewAnimationHeader would not produce,
// which separates the fields it writes from those it must leave alone.
TEST_F(DocumentLifecycle, NewAnimationHeaderSetsTitlePaletteRateVersionOnly) {
    Header.FrameCount = 3;
    Header.FaceCount = 5;
    Header.CoordCount = 9;
    Header.SaveYear = 1995;
    Header.SaveMonth = 6;
    Header.SaveDay = 30;
    Header.Rate = 70;
    // A palette entry left unwritten would read 63, 63, 63; of the colours listed below, only 15
    // could not reveal that.
    std::memset(Header.Palette, 63, sizeof Header.Palette);

    NewAnimationHeader("A VERY LONG TITLE");
    // The cut falls after the twelfth character, a space, which is kept.
    EXPECT_EQ(NameText(Header.Title), "A VERY LONG ");
    EXPECT_EQ(+Header.Rate, 14);
    EXPECT_EQ(+Header.Version, 1);
    EXPECT_EQ(+Header.FrameCount, 3);
    EXPECT_EQ(+Header.FaceCount, 5);
    EXPECT_EQ(+Header.CoordCount, 9);
    EXPECT_EQ(+Header.SaveYear, 1995);
    EXPECT_EQ(+Header.SaveMonth, 6);
    EXPECT_EQ(+Header.SaveDay, 30);
    struct Entry {
        int colour;
        // Colours from 16 up share one grey, sampled at the first, a middle and the last index.
        uint8_t r, g, b;
    } entries[] = {{0, 0, 0, 0},     {1, 0, 0, 42},    {6, 42, 21, 0},   {7, 42, 42, 42}, {8, 21, 21, 21},
                   {9, 21, 21, 63},  {12, 63, 21, 21}, {14, 63, 63, 21}, {15, 63, 63, 63}, {16, 30, 30, 30},
                   {128, 30, 30, 30}, {255, 30, 30, 30}};
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.colour);
        EXPECT_EQ(Header.Palette[e.colour][0], e.r);
        EXPECT_EQ(Header.Palette[e.colour][1], e.g);
        EXPECT_EQ(Header.Palette[e.colour][2], e.b);
    }
}

// F counts the root plus the three entries given. F, C and N all differ, so a swapped factor
// changes the sum.
TEST_F(DocumentLifecycle, BuildingCountsTheExactSizesOfTheEstimates) {
    const int F = 4, C = 7, N = 3;
    PutAnimation(Numbered({false, true, false}, C, N));
    // The table takes 26 * 4 = 104 bytes and each frame 18 + 12 + 28 = 58, so 104 + 3 * 58 = 278.
    EXPECT_EQ(HeapGrowth(), uint32_t(26 * F + N * (18 + 3 * F + 4 * C)));
    // One block for the face table, then three a frame: the node, its instances and its points;
    // here 10.
    EXPECT_EQ(BlockGrowth(), uint32_t(1 + 3 * N));
    ActivateAnimation(true);
    // FreeAnimation does nothing while this flag is false, so it has to be set before the release
    // below.
    AnimLoaded = true;
    // Undo copy, Selected and six stored selections.
    EXPECT_EQ(HeapGrowth(), uint32_t(26 * F + N * (18 + 3 * F + 4 * C) + 4 * C + C + 6 * C));
    FreeAnimation();
    EXPECT_EQ(HeapGrowth(), 0u);
    EXPECT_EQ(BlockGrowth(), 0u);
}

// Flags and play range are made stale before each load, so the checks prove that activation resets
// them. PlayEnd becomes the number of frames.
TEST_F(DocumentLifecycle, ActivateSetsCurrentFrameUndoSelectionsAndRange) {
    for (bool selectAll : {true, false}) {
        SCOPED_TRACE(selectAll);
        for (int i = 1; i <= 6; ++i) StoredSelectionSet[i] = true;
        PlayStart = 3;
        PlayEnd = 3;
        LoadTestAnimation(Numbered({false, false}, 5, 4), selectAll);
        EXPECT_EQ(CurrentFrame, FirstFrame);
        EXPECT_EQ(CurrentFrameNo, 1);
        EXPECT_EQ(CurrentCoords, FirstFrame->Coords);  // the frame's own points
        ASSERT_NE(UndoCoords, nullptr);
        EXPECT_NE(UndoCoords, CurrentCoords);          // a copy of them
        EXPECT_EQ(std::memcmp(UndoCoords, CurrentCoords, 5 * sizeof(Coord)), 0);
        ASSERT_NE(Selected, nullptr);
        for (int p = 0; p < 5; ++p) EXPECT_EQ(Selected[p], selectAll ? 1 : 0) << p;
        // The buffers exist from activation on; whether one holds a selection is told by its flag
        // alone, not by a non-null pointer.
        for (int i = 1; i <= 6; ++i) {
            EXPECT_NE(StoredSelection[i], nullptr);
            EXPECT_FALSE(StoredSelectionSet[i]);
        }
        EXPECT_EQ(PlayStart, 1);
        EXPECT_EQ(PlayEnd, 4);
        // Released inside the loop, so that the second pass also loads into an empty document.
        FreeAnimation();
    }
}

TEST_F(DocumentLifecycle, FreeAnimationKeepsHeaderAndRangeAndRunsOnce) {
    LoadTestAnimation(Numbered({false, false}, 6, 2), true);
    StoredSelectionSet[2] = true;
    PlayStart = 2;
    PlayEnd = 2;
    // A copy by value, taken before the release, lets memcmp cover the whole header, palette
    // included.
    AnimHeader before = Header;

    FreeAnimation();
    EXPECT_FALSE(AnimLoaded);
    EXPECT_EQ(FaceTable, nullptr);
    EXPECT_EQ(FirstFrame, nullptr);
    EXPECT_EQ(CurrentFrame, nullptr);
    EXPECT_EQ(CurrentFrameNo, 0);
    EXPECT_EQ(UndoCoords, nullptr);
    EXPECT_EQ(Selected, nullptr);
    EXPECT_EQ(CurrentCoords, nullptr);
    EXPECT_EQ(WorkFaceTable, nullptr);
    for (int i = 1; i <= 6; ++i) {
        EXPECT_EQ(StoredSelection[i], nullptr);
        EXPECT_FALSE(StoredSelectionSet[i]);
    }
    EXPECT_EQ(std::memcmp(&Header, &before, sizeof Header), 0);
    EXPECT_EQ(NameText(Header.Title), "MODEL");
    EXPECT_EQ(+Header.FrameCount, 2);
    EXPECT_EQ(+Header.CoordCount, 6);
    EXPECT_EQ(PlayStart, 2);
    EXPECT_EQ(PlayEnd, 2);
    EXPECT_EQ(HeapGrowth(), 0u);
    EXPECT_EQ(BlockGrowth(), 0u);

    // Again, and with nothing loaded: nothing changes.
    StoredSelectionSet[3] = true;
    // The first call cleared all six flags. Flag 3, raised since, would be cleared again if this
    // call did any of its work, so it serves as the probe.
    FreeAnimation();
    EXPECT_TRUE(StoredSelectionSet[3]);
    EXPECT_EQ(std::memcmp(&Header, &before, sizeof Header), 0);
    EXPECT_EQ(HeapGrowth(), 0u);
}

// The smallest document: one entry, one frame, no points. The undo copy and Selected must still be
// non-null, since null stands for an array that does not exist.
TEST_F(DocumentLifecycle, RootOnlyAnimationWithNoPointsIsValid) {
    LoadTestAnimation(Numbered({}, 0, 1), true);
    EXPECT_EQ(CurrentFrameNo, 1);
    EXPECT_NE(UndoCoords, nullptr);
    EXPECT_NE(Selected, nullptr);
    // 26 for the root's table entry, 18 for the frame node and 3 for its one instance; the point
    // arrays add 0 bytes.
    EXPECT_EQ(HeapGrowth(), uint32_t(26 + 18 + 3));
    SnapshotFrame();
    DrawList list = NewDrawList(Header.FaceCount);
    // The 99 shows whether BuildDrawList writes the first slot even when there is no face to draw.
    list[0] = 99;
    BuildDrawList(list);
    EXPECT_EQ(list[0], 0);
    FreeDrawList(list, Header.FaceCount);
    FreeAnimation();
    EXPECT_EQ(HeapGrowth(), 0u);
    // A forgotten block of 0 bytes would not show in the byte count, so the blocks are compared
    // too.
    EXPECT_EQ(BlockGrowth(), 0u);
}

// Frames count from 1. The test follows Next by itself and compares node by node; the X of the
// first point, 301 in frame 3, confirms which frame it is.
TEST_F(DocumentLifecycle, FrameAtWalksTheList) {
    EXPECT_EQ(FrameAt(1), nullptr);  // nothing loaded
    LoadTestAnimation(Numbered({false}, 3, 4), false);
    FrameNode* expected = FirstFrame;
    for (int n = 1; n <= 4; ++n) {
        ASSERT_NE(expected, nullptr);
        EXPECT_EQ(FrameAt(n), expected) << n;
        EXPECT_EQ(+FrameAt(n)->Coords[0].X, 100 * n + 1);
        expected = expected->Next;
    }
    // Both sides of the valid range 1 to 4: numbers below it, the first one past the end and one
    // far beyond.
    for (int n : {0, -1, 5, 500}) EXPECT_EQ(FrameAt(n), nullptr) << n;
}

TEST_F(DocumentLifecycle, SnapshotFrameFollowsTheCurrentFrame) {
    LoadTestAnimation(Numbered({false}, 4, 3), false);
    // SnapshotFrame takes the frame from CurrentFrame, so a switch sets that pointer and its
    // number first and takes the snapshot afterwards.
    CurrentFrame = FrameAt(3);
    CurrentFrameNo = 3;
    // Cleared so that the check below proves SnapshotFrame sets it.
    WorkFaceTable = nullptr;
    SnapshotFrame();
    EXPECT_EQ(CurrentCoords, FrameAt(3)->Coords);
    EXPECT_EQ(WorkFaceTable, FaceTable);
    for (int p = 0; p < 4; ++p) {
        // Frame 3 holds the points (301, -1) to (304, -4).
        EXPECT_EQ(+UndoCoords[p].X, 300 + p + 1);
        EXPECT_EQ(+UndoCoords[p].Y, -(p + 1));
    }
    // SnapshotCoords alone copies the edited points into the undo copy.
    CurrentCoords[2].X = 7777;
    SnapshotCoords();
    EXPECT_EQ(+UndoCoords[2].X, 7777);
    EXPECT_EQ(+FrameAt(1)->Coords[2].X, 103);  // other frames untouched

    // Not loaded: nothing happens.
    AnimLoaded = false;
    // CurrentFrame now disagrees with CurrentCoords. A SnapshotFrame that ignored the flag would
    // move CurrentCoords to frame 1.
    CurrentFrame = FrameAt(1);
    SnapshotFrame();
    EXPECT_EQ(CurrentCoords, FrameAt(3)->Coords);
    // The animation is still allocated, and FreeAnimation would skip it with the flag down.
    AnimLoaded = true;
}

// SnapshotCoords copies only between two arrays that exist: it makes no
// undo copy of its own, writes nowhere through a missing one, and leaves
// both as they were.
TEST_F(DocumentLifecycle, SnapshotCoordsWithoutArraysDoesNothing) {
    struct Case {
        const char* name;
        bool points, undo;
    };
    const Case cases[] = {{"no undo copy", true, false}, {"no points", false, true}, {"neither", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Coord current[2] = {{1, 2}, {3, 4}};
        Coord undo[2] = {{9, 9}, {9, 9}};
        // With a count of 0 a copy would change nothing, and a missing null check could go
        // unnoticed.
        Header.CoordCount = 2;
        CurrentCoords = c.points ? current : nullptr;
        UndoCoords = c.undo ? undo : nullptr;
        SnapshotCoords();
        EXPECT_EQ(CurrentCoords, c.points ? current : nullptr);
        EXPECT_EQ(UndoCoords, c.undo ? undo : nullptr);
        EXPECT_EQ(HeapGrowth(), 0u);
        EXPECT_EQ(BlockGrowth(), 0u);
        // Both arrays are compared in every case, also when the globals do not point to them.
        EXPECT_EQ((std::vector<int>{current[0].X, current[0].Y, current[1].X, current[1].Y}),
                  (std::vector<int>{1, 2, 3, 4}));
        EXPECT_EQ((std::vector<int>{undo[0].X, undo[0].Y, undo[1].X, undo[1].Y}), (std::vector<int>{9, 9, 9, 9}));
    }
    // The arrays live only inside the loop body, so no global may keep pointing at them, whichever
    // case comes last.
    CurrentCoords = nullptr;
    UndoCoords = nullptr;
}

TEST_F(DocumentLifecycle, ShortNamesAreCutToTwelve) {
    struct Case {
        std::string in, out;
    } cases[] = {{"", ""}, {"ROOT", "ROOT"}, {"TWELVE CHARS", "TWELVE CHARS"}, {"THIRTEEN CHAR", "THIRTEEN CHA"}};
    for (const Case& c : cases) {
        ShortName name;
        // The fill also puts 120, the code of 'x', into the length, so SetNameText has to write
        // the length itself, even for an empty name.
        std::memset(&name, 'x', sizeof name);
        SetNameText(name, c.in);
        EXPECT_EQ(name.len, c.out.size());
        EXPECT_EQ(NameText(name), c.out);
    }
    // A length byte beyond 12 (as a damaged file may hold) reads 12.
    ShortName damaged;
    damaged.len = 200;
    // Exactly 12 characters and no terminating zero are copied: NameText goes by the length,
    // capped at 12, and must not look for an end mark.
    std::memcpy(damaged.chars, "ABCDEFGHIJKL", 12);
    EXPECT_EQ(NameText(damaged), "ABCDEFGHIJKL");
}

}  // namespace
