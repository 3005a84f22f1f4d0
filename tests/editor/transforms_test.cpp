// The seven transform tools through their real drag: a press in the view,
// the pointer moved, a left click; the worked examples of each formula as
// one table, then the cases where a change has no sound result.
#include "editor/transforms.h"

#include "editor/selection.h"
#include "editor/transform_math.h"
#include "editor/undo_copy.h"
#include "editor/view_draw.h"
#include "editor_fixture.h"

using namespace edtest;

namespace {

enum class Tool { Move, RotateZ, RotateX, RotateY, Scale, ScaleX, ScaleY };

void RunTool(Tool tool) {
    switch (tool) {
    case Tool::Move: MoveSelection(); break;
    case Tool::RotateZ: RotateSelection(AxisZ); break;
    case Tool::RotateX: RotateSelection(AxisX); break;
    case Tool::RotateY: RotateSelection(AxisY); break;
    case Tool::Scale: ScaleSelection(true, true); break;
    case Tool::ScaleX: ScaleSelection(true, false); break;
    case Tool::ScaleY: ScaleSelection(false, true); break;
    }
}

// Two faces: the point under test is point 1; the other points are never
// selected and must not move.
void LoadPoint(Coord p) {
    LoadTestAnimation(ShapesAnim({Shape{{p, {-100, -50}, {-90, -50}}}, Shape{{{50, 40}, {60, 40}, {50, 50}}}}));
    Select({1});
}

class TransformTest : public EditorTest {};

TEST_F(TransformTest, WorkedExamplesOfEveryFormula) {
    struct Case {
        const char* name;
        Tool tool;
        uint8_t zoom;        // zoom level, centred on (0, 0)
        int sx, sy, cx, cy;  // press and click, screen pixels
        Coord from, to;      // the point, relative to the point under the press
    };
    const std::vector<Case> cases = {
        {"move 5 px right: 2 units", Tool::Move, 0, 320, 217, 325, 217, {10, 3}, {12, 3}},
        {"move 5 px left: 2 units, not 3", Tool::Move, 0, 320, 217, 315, 217, {10, 3}, {8, 3}},
        {"move 5 px down", Tool::Move, 0, 320, 217, 320, 222, {10, 3}, {10, 5}},
        {"move 7 px at *4: nothing", Tool::Move, 2, 320, 217, 327, 224, {10, 3}, {10, 3}},
        {"move 16 px at ZOOM*2: 4 units", Tool::Move, 1, 320, 217, 336, 217, {10, 3}, {14, 3}},
        {"rotate Z, sum 157: right goes down", Tool::RotateZ, 0, 320, 217, 477, 217, {10, 0}, {0, 10}},
        {"rotate Z, sum 157 split over x and y", Tool::RotateZ, 0, 200, 150, 300, 207, {10, 0}, {0, 10}},
        {"rotate Y, sum 50: d = 208", Tool::RotateY, 0, 320, 217, 370, 217, {100, 20}, {108, 24}},
        {"rotate X, sum 50: d = 266", Tool::RotateX, 0, 320, 217, 370, 217, {100, 20}, {96, 17}},
        {"scale, sum 100: factor 0.75", Tool::Scale, 0, 320, 217, 420, 217, {100, -40}, {75, -30}},
        {"scale, sum 200: 7 -> 4", Tool::Scale, 0, 300, 150, 400, 250, {7, 2}, {4, 1}},
        {"scale, sum 200: -7 -> -4", Tool::Scale, 0, 300, 150, 400, 250, {-7, -2}, {-4, -1}},
        {"scale, sum -400: factor 2", Tool::Scale, 0, 500, 330, 300, 130, {7, -3}, {14, -6}},
        {"scale, sum 400: onto the centre", Tool::Scale, 0, 100, 100, 300, 300, {37, -21}, {0, 0}},
        {"scale, sum 800: factor 1", Tool::Scale, 0, 0, 92, 544, 348, {37, -21}, {37, -21}},
        {"scale X, sum 200: Y unchanged", Tool::ScaleX, 0, 300, 150, 400, 250, {7, 9}, {4, 9}},
        {"scale Y, sum 200: X unchanged", Tool::ScaleY, 0, 300, 150, 400, 250, {7, 9}, {7, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        ZoomLevel = c.zoom;
        ZoomShift = static_cast<uint8_t>(c.zoom + 1);
        const int32_t ctrX = ViewToCoordX(c.sx), ctrY = ViewToCoordY(c.sy);
        LoadPoint(Coord{int16_t(ctrX + c.from.X), int16_t(ctrY + c.from.Y)});
        const std::vector<Coord> before = Points();
        PressAt(c.sx, c.sy);
        ThenClickAt(c.cx, c.cy);
        RunTool(c.tool);
        std::vector<Coord> expected = before;
        expected[0] = Coord{int16_t(ctrX + c.to.X), int16_t(ctrY + c.to.Y)};
        EXPECT_EQ(Points(), expected);
        EXPECT_EQ(UndoPoints(), before);
        ExpectAllInputUsed();
    }
}

TEST_F(TransformTest, ASinglePointTurnsAboutThePressNotAboutItself) {
    // The band of a single point is the 10 x 8 box around it.
    LoadPoint({20, 10});
    const SelectionBox box = SelectionBounds();
    EXPECT_EQ(box.minX, 15);
    EXPECT_EQ(box.maxX, 25);
    EXPECT_EQ(box.minY, 6);
    EXPECT_EQ(box.maxY, 14);
    // Press on (0, 0), half a turn (sum 314): the point goes to the other
    // side of the press.
    PressAt(320, 217);
    ThenClickAt(634, 217);
    RotateSelection(AxisZ);
    EXPECT_EQ(Points()[0], (Coord{-20, -10}));
}

TEST_F(TransformTest, TheBandShowsTheBoxWhereTheDragTakesIt) {
    LoadTestAnimation(ShapesAnim({Shape{{{-20, -10}, {20, -10}, {20, 10}, {-20, 10}}}}));
    SelectAll();
    // Scale to half about (0, 0): the band is the box of the half-size square.
    Quad q{};
    ASSERT_TRUE(ScalePreview(320, 217, 420, 317, -20, -10, 20, 10, q));
    EXPECT_EQ(q.x[0], ScreenX(-10));
    EXPECT_EQ(q.y[0], ScreenY(-5) - PreviewTop);
    EXPECT_EQ(q.x[2], ScreenX(10));
    EXPECT_EQ(q.y[2], ScreenY(5) - PreviewTop);
    // Without movement every preview is the box itself.
    for (TransformPreview preview : {MovePreview, RotatePreview, ScalePreview}) {
        ASSERT_TRUE(preview(320, 217, 320, 217, -20, -10, 20, 10, q));
        EXPECT_EQ(q.x[1], ScreenX(20));
        EXPECT_EQ(q.y[1], ScreenY(-10) - PreviewTop);
        EXPECT_EQ(q.x[3], ScreenX(-20));
        EXPECT_EQ(q.y[3], ScreenY(10) - PreviewTop);
    }
}

// While the pointer is away and before the click, the view holds the
// outlines and the light blue band; the points have not moved yet. (The
// script ends in the middle of the drag: the test looks at the screen as
// the drag left it when it ran out of input.)
TEST_F(TransformTest, DuringTheDragOnlyTheBandMoves) {
    LoadTestAnimation(ShapesAnim({Shape{{{-20, -10}, {20, -10}, {20, 10}, {-20, 10}}}}));
    SelectAll();
    DrawEditView();
    const std::vector<Coord> before = Points();
    EXPECT_EQ(CountInView(TransformBandColour), 0);
    PressAt(320, 217);
    FromNow(20).Move(350, 237);
    EXPECT_THROW(MoveSelection(), pc::ScriptExhausted);
    Snap("move_band");
    EXPECT_EQ(Points(), before);
    // The band is the square moved by (15, 10) units: its corners in light
    // blue (dotted, so check along its top edge).
    int onTop = 0;
    for (int x = ScreenX(-5); x <= ScreenX(35); ++x) onTop += pc::ScreenPixel(x, ScreenY(0)) == TransformBandColour;
    EXPECT_GT(onTop, 30);
    EXPECT_EQ(pc::ScreenPixel(ScreenX(0), ScreenY(-10)), MarkedFaceColour);
}

// A tool cancelled with the right button changes nothing, the undo copy
// included: the edit made before it can still be taken back.
TEST_F(TransformTest, ARightClickKeepsThePointsAndTheUndoOfTheEditBefore) {
    for (Tool tool :
         {Tool::Move, Tool::RotateZ, Tool::RotateX, Tool::RotateY, Tool::Scale, Tool::ScaleX, Tool::ScaleY}) {
        SCOPED_TRACE(static_cast<int>(tool));
        Restart();
        LoadPoint({30, 20});
        const std::vector<Coord> original = Points();
        // An earlier edit to undo.
        CurrentCoords[1].X = -99;
        const std::vector<Coord> before = Points();
        PressAt(300, 200);
        ThenClickAt(360, 250, 1);
        RunTool(tool);
        EXPECT_EQ(Points(), before);
        EXPECT_EQ(UndoPoints(), original);
        EXPECT_EQ(CountInView(TransformBandColour), 0);
        UndoEdit();
        EXPECT_EQ(Points(), original);
        ExpectAllInputUsed();
    }
}

TEST_F(TransformTest, WithNothingSelectedNoToolStarts) {
    LoadPoint({30, 20});
    Select({});
    CurrentCoords[1].X = -99;  // the undo copy still holds the old point 2
    PressAt(300, 200);
    // No script for a drag: a tool that started would run out of input.
    for (Tool tool : {Tool::Move, Tool::RotateZ, Tool::RotateX, Tool::RotateY, Tool::Scale, Tool::ScaleX, Tool::ScaleY})
        RunTool(tool);
    EXPECT_NE(UndoPoints(), Points());
}

// A turn about X or Y that takes a point into the viewer's plane (d = 0)
// or behind it (d < 0) has no picture: no band, and no point changes.
TEST_F(TransformTest, PerspectiveWithoutAPlaceChangesNothing) {
    struct Case {
        const char* name;
        Tool tool;
        Coord point;
        int cx;
    };
    // The press at column 0, row 217: the centre is (-160, 0).
    const std::vector<Case> cases = {
        {"Y: point 256 right, sum 157: d = 0", Tool::RotateY, {96, 5}, 157},
        {"Y: point 400 right, sum 157: d < 0", Tool::RotateY, {240, 5}, 157},
        {"X: point 256 above, sum 157: d = 0", Tool::RotateX, {-100, -256}, 157},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        LoadPoint(c.point);
        const std::vector<Coord> before = Points();
        PressAt(0, 217);
        FromNow(20).Move(static_cast<int16_t>(c.cx), 217);
        EXPECT_THROW(RunTool(c.tool), pc::ScriptExhausted);
        EXPECT_EQ(CountInView(TransformBandColour), 0) << "band drawn";
        // Refused at the click: nothing changes, the undo copy included.
        Restart();
        LoadPoint(c.point);
        CurrentCoords[1].X = -99;  // an earlier edit, still undoable
        const std::vector<Coord> edited = Points();
        PressAt(0, 217);
        ThenClickAt(c.cx, 217);
        RunTool(c.tool);
        EXPECT_EQ(Points(), edited);
        EXPECT_EQ(UndoPoints(), before);
        ExpectAllInputUsed();
    }
}

// A change that would put any selected point off the 16-bit plane is not
// made at all: no point wraps to the other side, none moves alone.
TEST_F(TransformTest, ResultsOffThePlaneChangeNothing) {
    // Turn about Y with d = 1: the press at (0, 100) is the centre
    // (-160, -59); point 1 lies 255 right and 200 below it, so its Y would
    // become 200 * 256 units below the centre. Point 2 is selected too and
    // would move without trouble.
    LoadPoint({95, 141});
    Select({1, 2});
    const std::vector<Coord> original = Points();
    CurrentCoords[2].X = -99;  // an earlier edit, not selected
    const std::vector<Coord> before = Points();
    PressAt(0, 100);
    ThenClickAt(157, 100);
    RotateSelection(AxisY);
    EXPECT_EQ(Points(), before);
    // The refused turn leaves the earlier edit undoable.
    EXPECT_EQ(UndoPoints(), original);

    // A move of a point at the edge of the plane.
    CurrentCoords[0] = Coord{32760, 0};
    Select({1});
    const std::vector<Coord> undo = UndoPoints();
    PressAt(320, 217);
    ThenClickAt(340, 217);
    MoveSelection();
    EXPECT_EQ(Points()[0], (Coord{32760, 0}));
    EXPECT_EQ(UndoPoints(), undo);
    // ... and back toward the middle it goes.
    PressAt(340, 217);
    ThenClickAt(320, 217);
    MoveSelection();
    EXPECT_EQ(Points()[0], (Coord{32750, 0}));
}

TEST_F(TransformTest, ScalingUpThreeTimesStopsBeforeThePlaneEnds) {
    // Press at (630, 348), the centre (155, 65); a movement sum of -880
    // gives the factor 3.2. The point starts 1000 units right of the centre.
    LoadPoint({1155, 65});
    const int16_t expected[] = {3200 + 155, 10240 + 155, 10240 + 155};
    for (int16_t x : expected) {
        PressAt(630, 348);
        ThenClickAt(6, 92);
        ScaleSelection(true, true);
        EXPECT_EQ(Points()[0], (Coord{x, 65}));
    }
}

TEST(TransformMath, RoundingAndPerspectiveDivisor) {
    struct Case {
        double v;
        int64_t rounded;
    };
    for (const Case& c : std::vector<Case>{{2.5, 3}, {-2.5, -3}, {3.5, 4}, {-3.5, -4}, {2.4999, 2}, {-0.5, -1}})
        EXPECT_EQ(RoundHalfAway(c.v), c.rounded) << c.v;
    EXPECT_TRUE(FitsCoord(-32768));
    EXPECT_TRUE(FitsCoord(32767));
    EXPECT_FALSE(FitsCoord(32768));
    EXPECT_FALSE(FitsCoord(-32769));
}

}  // namespace
