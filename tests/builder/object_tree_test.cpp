// The object tree and its conversions, without the main loop.
#include "builder_fixture.h"

#include <cmath>
#include <cstring>
#include <functional>

#include "document/arrays.h"

using namespace buildtest;
using namespace plexa;

namespace {

TEST_F(BuilderTest, RegularPolygonsStartAtTheTopAndRunClockwise) {
    const struct {
        int n;
        std::vector<std::pair<int, int>> points;
    } cases[] = {
        {3, {{0, -40}, {35, 20}, {-35, 20}}},
        {4, {{0, -40}, {40, 0}, {0, 40}, {-40, 0}}},
        {6, {{0, -40}, {35, -20}, {35, 20}, {0, 40}, {-35, 20}, {-35, -20}}},
    };
    for (const auto& c : cases) {
        Coord points[MaxFacePoints] = {};
        RegularPolygon(c.n, points);
        std::vector<std::pair<int, int>> got;
        for (int k = 0; k < c.n; ++k) got.emplace_back(points[k].X, points[k].Y);
        EXPECT_EQ(got, c.points) << c.n;
    }
    Coord twenty[MaxFacePoints] = {};
    RegularPolygon(20, twenty);
    for (int k = 0; k < 20; ++k) {
        const double r = std::hypot(twenty[k].X, twenty[k].Y);
        EXPECT_NEAR(r, 40, 0.8) << k;
    }
    EXPECT_EQ(int(twenty[5].X), 40);   // a quarter turn on: straight right
    EXPECT_EQ(int(twenty[10].Y), 40);  // half a turn: straight below
}

TEST_F(BuilderTest, BuildAnimationNumbersTheTreeAndActivatesOneFrame) {
    // R with the children A then B; A with a1, B with b1.
    auto nodes = BuildTreeByHand({{"A", true, -1}, {"B", true, -1}, {"a1", false, 0, 3}, {"b1", false, 1, 4}});
    const Doc d = TakeDoc();
    // The list runs root, A, B, a1, b1: a1's points come first.
    ExpectEntries(d, {{"ROOT", 1, 0, 0, 2, 0, 0},
                      {"A", 1, 1, 3, 5, 0, 0},
                      {"B", 1, 1, 0, 4, 0, 0},
                      {"b1", 0, 3, 0, 0, 4, 4},
                      {"a1", 0, 2, 0, 0, 1, 3}});
    EXPECT_EQ(nodes[0]->Index, 2);
    EXPECT_EQ(nodes[3]->Index, 4);
    EXPECT_EQ(nodes[2]->Index, 5);
    EXPECT_EQ(int(nodes[3]->Entry.FirstCoord), 4);
    EXPECT_EQ(FindObject(4), nodes[3]);
    EXPECT_EQ(FindObject(6), nullptr);
    EXPECT_EQ(int(d.header.FrameCount), 1);
    EXPECT_EQ(d.steps, 8);
    EXPECT_EQ(int(d.header.CoordCount), 7);
    EXPECT_TRUE(d.selected.empty());
    EXPECT_EQ(PlayStart, 1);
    EXPECT_EQ(PlayEnd, 1);
    // a1's points (0, 2), (1, 2), (2, 2) open the frame, then b1's.
    EXPECT_EQ(int(d.coords[0].X), 0);
    EXPECT_EQ(int(d.coords[2].X), 2);
    EXPECT_EQ(int(d.coords[2].Y), 2);
    EXPECT_EQ(int(d.coords[3].Y), 3);

    // A rebuild releases the old arrays and leaves every working
    // reference on the new ones.
    const uint32_t used = pc::HeapUsed();
    nodes[2]->Visible = 0;
    nodes[2]->Z = -3;
    BuildAnimation();
    EXPECT_EQ(pc::HeapUsed(), used);
    EXPECT_TRUE(TakeDoc().refsValid);
    EXPECT_NE(WorkFaceTable, nullptr);
    EXPECT_EQ(FirstFrame->Instances[4].Visible, 0);
    EXPECT_EQ(int(FirstFrame->Instances[4].Z), -3);
}

TEST_F(BuilderTest, ObjectTreeTakesOverALoadedTableAndRebuildsIt) {
    // A table in an order the builder would not make: two faces under the
    // root whose points run backwards, an object with a point run of its
    // own that means nothing.
    LoadTestAnimation(ShapesAnim(
        {Shape{{{1, 1}, {2, 2}, {3, 3}}, 4, 9, 2, 1}, Shape{{{5, 5}, {6, 6}, {7, 7}, {8, 8}}, 5, 10, 1, 0}}));
    FaceTable[1].FirstCoord = 5;
    FaceTable[2].FirstCoord = 1;
    FaceTable[0].FirstCoord = 3;
    for (int p = 0; p < 7; ++p) FirstFrame->Coords[p] = {int16_t(10 * p), int16_t(-p)};
    const Doc before = TakeDoc();

    BuildObjectTree();
    ASSERT_EQ(CountObjectNodes(), 3);
    EXPECT_EQ(ObjectAt(1), ObjectTree);
    EXPECT_EQ(ObjectAt(2)->Parent, ObjectTree);
    EXPECT_EQ(ObjectAt(1)->FirstChild, ObjectAt(2));
    EXPECT_EQ(ObjectAt(2)->NextSibling, ObjectAt(3));
    EXPECT_EQ(ObjectAt(4), nullptr);
    EXPECT_EQ(ObjectAt(0), nullptr);
    EXPECT_EQ(int(ObjectAt(3)->Points[0].X), 0);   // entry 3 began at point 1
    EXPECT_EQ(int(ObjectAt(2)->Points[2].X), 60);  // entry 2 at point 5
    EXPECT_TRUE(NameInUse("FACE2"));
    EXPECT_FALSE(NameInUse("face2"));
    EXPECT_FALSE(NameInUse("FACE"));

    BuildAnimation();
    const Doc after = TakeDoc();
    ASSERT_EQ(after.faces.size(), before.faces.size());
    for (size_t i = 0; i < after.faces.size(); ++i) {
        SCOPED_TRACE(i + 1);
        FaceEntry a = after.faces[i], b = before.faces[i];
        // Point runs are renumbered in list (table) order; objects get 0.
        a.FirstCoord = b.FirstCoord = 0;
        EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
        EXPECT_EQ(after.instances[i].Visible, before.instances[i].Visible);
        EXPECT_EQ(int(after.instances[i].Z), int(before.instances[i].Z));
    }
    EXPECT_EQ(int(after.faces[0].FirstCoord), 0);
    EXPECT_EQ(int(after.faces[1].FirstCoord), 1);
    EXPECT_EQ(int(after.faces[2].FirstCoord), 4);
    // The same points, in the new order: entry 2's run, then entry 3's.
    EXPECT_EQ(int(after.coords[0].X), 40);
    EXPECT_EQ(int(after.coords[3].X), 0);
    EXPECT_EQ(after.faces[1].Color, 9);
    EXPECT_EQ(after.faces[2].EditorColor, 5);

    // Nothing loaded: nothing to take over; the tree stays.
    FreeAnimation();
    BuildObjectTree();
    EXPECT_EQ(CountObjectNodes(), 3);
    EXPECT_EQ(ObjectAt(1), nullptr);
}

TEST_F(BuilderTest, FreeSubtreeReleasesEverythingBelowAnObject) {
    auto nodes = BuildTreeByHand(
        {{"A", true, -1}, {"B", true, 0}, {"F1", false, 1, 3}, {"F2", false, 0, 3}, {"F3", false, -1, 3}});
    const uint32_t blocks = pc::HeapBlocks();
    FreeSubtree(nodes[0]->FirstChild);  // B, F1, F2
    EXPECT_EQ(pc::HeapBlocks(), blocks - 3);
    EXPECT_EQ(CountObjectNodes(), 3);
    EXPECT_EQ(ObjectTree->Next, nodes[0]);
    EXPECT_EQ(nodes[0]->Next, nodes[4]);
    EXPECT_FALSE(NameInUse("F1"));
    EXPECT_TRUE(NameInUse("F3"));
    FreeSubtree(nullptr);
    EXPECT_EQ(CountObjectNodes(), 3);
    FreeObjectTree();
    EXPECT_EQ(ObjectTree, nullptr);
    EXPECT_EQ(pc::HeapBlocks(), blocks - 6);
}

TEST_F(BuilderTest, OnlyTablesThatFormOneTreeCanBeTakenOver) {
    struct Case {
        const char* name;
        std::function<void()> damage;
        bool oneTree;
    };
    const Case cases[] = {
        {"as built", [] {}, true},
        {"an orphan", [] { FaceTable[1].NextSibling = 0; }, false},
        {"an entry reached twice", [] { FaceTable[1].FirstChild = 3; }, false},
        {"the root reached again", [] { FaceTable[2].NextSibling = 1; }, false},
        {"a link beyond the table", [] { FaceTable[2].NextSibling = 4; }, false},
        {"a negative link", [] { FaceTable[0].FirstChild = -2; }, false},
        // Reached once each, but no list would ever show entry 3.
        {"a sibling of the root",
         [] {
             FaceTable[1].NextSibling = 0;
             FaceTable[0].NextSibling = 3;
             FaceTable[2].Parent = 0;
         },
         false},
        {"a face with a child",
         [] {
             FaceTable[1].NextSibling = 0;
             FaceTable[1].FirstChild = 3;
             FaceTable[2].Parent = 2;
         },
         false},
        {"an object with a child",
         [] {
             FaceTable[1].IsObject = 1;
             FaceTable[1].NextSibling = 0;
             FaceTable[1].FirstChild = 3;
             FaceTable[2].Parent = 2;
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadTestAnimation(ShapesAnim({Shape{{{0, 0}, {1, 0}, {0, 1}}}, Shape{{{0, 0}, {1, 0}, {0, 1}}}}));
        c.damage();
        EXPECT_EQ(FaceTableIsOneTree(), c.oneTree);
    }
    FreeAnimation();
    EXPECT_FALSE(FaceTableIsOneTree());
}

}  // namespace
