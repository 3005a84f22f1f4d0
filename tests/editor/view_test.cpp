// The view: the mapping at each zoom level, the four face classes and the
// crosses as drawn, and points far out on the plane.
#include "editor/selection.h"
#include "editor/view_draw.h"
#include "editor_fixture.h"
#include "platform/graph.h"

using namespace edtest;

namespace {

class ViewTest : public EditorTest {};

void Zoom(uint8_t level, int16_t cx, int16_t cy) {
    ZoomLevel = level;
    ZoomShift = static_cast<uint8_t>(level + 1);
    ViewCenterX = cx;
    ViewCenterY = cy;
}

TEST_F(ViewTest, MappingAtEachZoomLevel) {
    struct Case {
        uint8_t level;
        int16_t cx, cy;
        int32_t x, y;         // a coordinate
        int32_t column, row;  // its screen column and view row
    };
    const std::vector<Case> cases = {
        {0, 0, 0, 0, 0, 320, 125},
        {0, 0, 0, 10, -5, 340, 115},
        {0, 0, 0, -160, -62, 0, 1},
        {0, 0, 0, 159, 66, 638, 257},
        {1, 0, 0, 10, -5, 360, 105},
        {2, 0, 0, 10, -5, 400, 85},
        {1, 20, -10, 20, -10, 320, 125},
        {2, -7, 3, -6, 3, 328, 125},
        // Far out, zoomed: off the screen by the true distance, not wrapped
        // back onto it.
        {2, 0, 0, 32767, -32768, 262456, -262019},
        {1, -32768, 32767, 32767, -32768, 262460, -262015},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "level " << int(c.level) << " (" << c.x << ", " << c.y << ")");
        Zoom(c.level, c.cx, c.cy);
        EXPECT_EQ(CoordToViewX(c.x), c.column);
        EXPECT_EQ(CoordToViewY(c.y), c.row);
        // Back from the screen to the coordinate (rows as screen rows).
        if (c.column >= 0 && c.column < 640) {
            EXPECT_EQ(ViewToCoordX(c.column), c.x);
            EXPECT_EQ(ViewToCoordY(c.row + PreviewTop), c.y);
        }
    }
}

TEST_F(ViewTest, ScreenToCoordinateRoundsDown) {
    struct Case {
        uint8_t level;
        int32_t pixel;  // screen column, and the same offset as a row from 217
        int32_t coord;
    };
    const std::vector<Case> cases = {
        {0, 318, -1}, {0, 319, -1}, {0, 320, 0},  {0, 321, 0},  {0, 322, 1},  {1, 316, -1}, {1, 317, -1}, {1, 319, -1},
        {1, 323, 0},  {1, 324, 1},  {2, 311, -2}, {2, 312, -1}, {2, 319, -1}, {2, 327, 0},  {2, 328, 1},
    };
    for (const Case& c : cases) {
        Zoom(c.level, 0, 0);
        EXPECT_EQ(ViewToCoordX(c.pixel), c.coord) << int(c.level) << " " << c.pixel;
        EXPECT_EQ(ViewToCoordY(c.pixel - 320 + 217), c.coord) << int(c.level) << " " << c.pixel;
    }
}

// Three squares side by side and a triangle: a plain face, a marked one,
// a hidden one whose points are all selected, and an object and a face
// without points that must not be drawn.
TEST_F(ViewTest, FaceClassesAndCrosses) {
    auto square = [](int16_t cx, uint8_t visible) {
        Shape s;
        s.points = {{int16_t(cx - 10), -10}, {int16_t(cx + 10), -10}, {int16_t(cx + 10), 10}, {int16_t(cx - 10), 10}};
        s.visible = visible;
        return s;
    };
    AnimDef def = ShapesAnim({square(-60, 1), square(0, 1), square(60, 0)});
    def.faces.push_back(FaceDef{0, 1, 15, true});   // an object
    def.faces.push_back(FaceDef{0, 1, 15, false});  // a face without points
    LoadTestAnimation(def);
    Select({6, 9, 10, 11, 12});  // one point of the middle square, all of the hidden one
    // Something in the view area that the redraw must clear, and the
    // toolbar rows it must keep.
    gfx::SetFillStyle(1, 4);
    gfx::Bar(0, 0, 639, 349);
    DrawEditView();
    Snap("classes");

    EXPECT_EQ(ClassifyFace(1), FaceClass::None);  // the root
    EXPECT_EQ(ClassifyFace(2), FaceClass::Plain);
    EXPECT_EQ(ClassifyFace(3), FaceClass::Marked);
    EXPECT_EQ(ClassifyFace(4), FaceClass::Hidden);
    EXPECT_EQ(ClassifyFace(5), FaceClass::None);
    EXPECT_EQ(ClassifyFace(6), FaceClass::None);

    EXPECT_EQ(pc::ScreenPixel(5, 91), 4);
    EXPECT_EQ(pc::ScreenPixel(5, 92), 0);
    // Top edges, away from the crosses.
    EXPECT_EQ(pc::ScreenPixel(ScreenX(-60), ScreenY(-10)), PlainFaceColour);
    EXPECT_EQ(pc::ScreenPixel(ScreenX(0), ScreenY(-10)), MarkedFaceColour);
    EXPECT_EQ(pc::ScreenPixel(ScreenX(60), ScreenY(-10)), HiddenFaceColour);
    // The closing edge, from the last point back to the first.
    EXPECT_EQ(pc::ScreenPixel(ScreenX(-70), ScreenY(0)), PlainFaceColour);
    // A cross of light red lines around each selected point: (vx - 2, vy - 1)
    // to (vx + 2, vy + 1) and (vx + 2, vy - 1) to (vx - 2, vy + 1).
    for (int p : {6, 9, 10, 11, 12}) {
        const int vx = ScreenX(CurrentCoords[p - 1].X), vy = ScreenY(CurrentCoords[p - 1].Y);
        for (auto [dx, dy] : {std::pair{-2, -1}, {2, 1}, {2, -1}, {-2, 1}, {0, 0}})
            EXPECT_EQ(pc::ScreenPixel(vx + dx, vy + dy), SelectedCrossColour) << p << " " << dx << "," << dy;
    }
    EXPECT_NE(pc::ScreenPixel(ScreenX(-70), ScreenY(-10)), SelectedCrossColour);
    // Only outlines: the insides stay black.
    EXPECT_EQ(pc::ScreenPixel(ScreenX(0), ScreenY(0)), 0);
}

TEST_F(ViewTest, MarkedFacesLieOnTopOfPlainAndHiddenOnes) {
    // Two faces share their top edge; the first (hidden) and the second
    // (marked) both draw it.
    Shape hidden{{{-10, 0}, {10, 0}, {10, 10}}, 15, 1, 0, 0};
    Shape marked{{{-10, 0}, {10, 0}, {0, -10}}, 15, 1, 0, 1};
    Shape plain{{{-10, 0}, {10, 0}, {0, -20}}, 15, 1, 0, 1};
    LoadTestAnimation(ShapesAnim({marked, plain, hidden}));
    Select({1});
    DrawEditView();
    EXPECT_EQ(pc::ScreenPixel(ScreenX(5), ScreenY(0)), MarkedFaceColour);
    Select({});
    DrawEditView();
    EXPECT_EQ(pc::ScreenPixel(ScreenX(5), ScreenY(0)), PlainFaceColour);
}

TEST_F(ViewTest, NothingLoadedClearsTheView) {
    gfx::SetFillStyle(1, 4);
    gfx::Bar(0, 0, 639, 349);
    DrawEditView();
    EXPECT_EQ(CountInView(0), 640 * (350 - PreviewTop));
    EXPECT_EQ(pc::ScreenPixel(5, 91), 4);
}

TEST_F(ViewTest, FarPointsAreDrawnWhereTheyAreNotWrappedIntoView) {
    // At "*4" around (0, 0) a point at X = 32767 maps to column 262456;
    // wrapped to 16 bits it would land on column 312. Its face runs from
    // far right to (0, 2) and (0, 3): lines that leave the screen at the
    // right, never a cross or a corner at column 312.
    LoadTestAnimation(ShapesAnim({Shape{{{32767, 0}, {0, 2}, {0, 3}}}}));
    SelectAll();
    Zoom(2, 0, 0);
    DrawEditView();
    Snap("far_point");
    EXPECT_EQ(NearestPoint(312, 217), 0);
    for (int y = 210; y <= 224; ++y) EXPECT_NE(pc::ScreenPixel(312, y), SelectedCrossColour) << y;
    // The two edges from (0, 2) and (0, 3) toward the far point are almost
    // level: they leave the screen on the right close to those rows.
    int firstRow = -1, lastRow = -1;
    for (int y = 92; y < 350; ++y) {
        if (pc::ScreenPixel(639, y) != MarkedFaceColour) continue;
        if (firstRow < 0) firstRow = y;
        lastRow = y;
    }
    EXPECT_NEAR(firstRow, ScreenY(2), 1);
    EXPECT_NEAR(lastRow, ScreenY(3), 1);
}

// A face whose run of points reaches past the frame's points (which the
// loader refuses, but the editor does not rely on it) is not drawn, and the
// point it would own is nobody's: a Shift-press there and the drag tool
// leave everything as it was.
TEST_F(ViewTest, AFaceWhoseRunDoesNotFitIsLeftAlone) {
    LoadTestAnimation(ShapesAnim({Shape{{{-10, -10}, {10, -10}, {0, 10}}}, Shape{{{40, 0}}}}));
    FaceTable[2].NumCoords = 7;  // points 4 to 10 of 4
    SelectAll();
    DrawEditView();
    EXPECT_EQ(ClassifyFace(3), FaceClass::None);
    EXPECT_EQ(pc::ScreenPixel(ScreenX(0), ScreenY(-10)), MarkedFaceColour);
    EXPECT_EQ(pc::ScreenPixel(ScreenX(40), ScreenY(0)), SelectedCrossColour);
}

}  // namespace
