// Dragging one point with the "Edit" tool.
#include "editor/point_drag.h"

#include "editor/selection.h"
#include "editor/undo_copy.h"
#include "editor/view_draw.h"
#include "editor_fixture.h"

using namespace edtest;

namespace {

class PointDragTest : public EditorTest {
protected:
    // A square; point 1 at (0, 0) is its first point.
    static void Load() {
        LoadTestAnimation(
            ShapesAnim({Shape{{{0, 0}, {40, 0}, {40, 30}, {0, 30}}}, Shape{{{-60, 0}, {-50, 0}, {-55, 9}}}}));
    }
};

TEST_F(PointDragTest, ThePointKeepsItsOffsetFromThePointer) {
    struct Case {
        const char* name;
        uint8_t level;
        int pressDx, pressDy;  // pixels from the point
        int moveX, moveY;      // pointer movement, pixels
        Coord to;
    };
    const std::vector<Case> cases = {
        {"unzoomed, beside the point", 0, 5, 2, 20, 10, {10, 5}},
        {"unzoomed, 5 px left: 2 units", 0, 0, 0, -5, 0, {-2, 0}},
        {"*4, 20 px away, 7 px: nothing", 2, 12, 16, 7, 7, {0, 0}},
        {"*4, 17 px: 2 units", 2, 0, 0, 17, -17, {2, -2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        Load();
        ZoomLevel = c.level;
        ZoomShift = uint8_t(c.level + 1);
        Select({1, 5});
        const std::vector<Coord> before = Points();
        const int sx = ScreenX(0) + c.pressDx, sy = ScreenY(0) + c.pressDy;
        PressAt(sx, sy);
        ThenClickAt(sx + c.moveX, sy + c.moveY);
        DragPoint();
        std::vector<Coord> expected = before;
        expected[0] = c.to;
        EXPECT_EQ(Points(), expected);
        EXPECT_EQ(UndoPoints(), before);
        ExpectAllInputUsed();
    }
}

// Mid-drag: the point has already moved, and its two edges (to the face's
// last and second points for its first point) are drawn in light blue.
TEST_F(PointDragTest, ThePointMovesLiveWithItsTwoEdges) {
    Load();
    SelectAll();
    DrawEditView();
    PressAt(ScreenX(0), ScreenY(0));
    FromNow(20).Move(int16_t(ScreenX(-10)), int16_t(ScreenY(10)));
    EXPECT_THROW(DragPoint(), pc::ScriptExhausted);
    Snap("point_drag");
    EXPECT_EQ(Points()[0], (Coord{-10, 10}));
    // Midpoints of the new edges to point 4 (0, 30) and point 2 (40, 0).
    EXPECT_EQ(pc::ScreenPixel(ScreenX(-5), ScreenY(20)), EdgeBandColour);
    EXPECT_EQ(pc::ScreenPixel(ScreenX(15), ScreenY(5)), EdgeBandColour);
}

TEST_F(PointDragTest, APressAwayFromSelectedPointsChangesNothing) {
    Load();
    Select({2});
    CurrentCoords[2] = Coord{41, 31};  // an earlier edit, still undoable
    const std::vector<Coord> before = Points();
    const std::vector<Coord> undo = UndoPoints();
    // Point 1 is under the press but not selected; point 2 is 80 px away.
    PressAt(ScreenX(0), ScreenY(0));
    DragPoint();
    EXPECT_EQ(Points(), before);
    EXPECT_EQ(UndoPoints(), undo);
}

// A drag cancelled with the right button puts the point back and leaves
// the undo copy as it was: the edit before the drag can still be undone.
TEST_F(PointDragTest, ARightClickPutsThePointBackAndKeepsTheUndoOfTheEditBefore) {
    Load();
    Select({3});
    const std::vector<Coord> original = Points();
    CurrentCoords[0] = Coord{-3, -3};  // an earlier edit, still undoable
    const std::vector<Coord> before = Points();
    PressAt(ScreenX(40), ScreenY(30));
    ThenClickAt(ScreenX(50), ScreenY(20), 1);
    DragPoint();
    EXPECT_EQ(Points(), before);
    EXPECT_EQ(UndoPoints(), original);
    UndoEdit();
    EXPECT_EQ(Points(), original);
    ExpectAllInputUsed();
}

TEST_F(PointDragTest, APointNoFaceOwnsIsNotDragged) {
    Load();
    FaceTable[2].NumCoords = 9;  // the second face's run passes the end: points 5-7 are nobody's
    Select({6});
    const std::vector<Coord> before = Points();
    PressAt(ScreenX(-50), ScreenY(0));
    DragPoint();
    EXPECT_EQ(Points(), before);
    // A Shift-press there selects nothing either.
    Select({});
    PressAt(ScreenX(-50), ScreenY(0));
    ToggleFaceSelection();
    EXPECT_EQ(Selection(), (std::vector<uint8_t>(7, 0)));
}

TEST_F(PointDragTest, APointStopsAtTheEdgeOfThePlane) {
    Load();
    CurrentCoords[0] = Coord{32766, 0};
    Select({1});
    ZoomLevel = 2;
    ZoomShift = 3;
    ViewCenterX = 32760;
    PressAt(ScreenX(32766), ScreenY(0));
    ThenClickAt(ScreenX(32766) + 24, ScreenY(0) + 8);
    DragPoint();
    EXPECT_EQ(Points()[0], (Coord{32766, 0}));
}

}  // namespace
