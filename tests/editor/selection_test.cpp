// Selecting points: the pick radii, the face toggle, the bands with their
// bounds, the stored selections, all and none, and the selection's box.
#include "editor/selection.h"

#include "editor/band_select.h"
#include "editor/point_drag.h"
#include "editor/view_draw.h"
#include "editor/zoom_pan.h"
#include "editor_fixture.h"
#include "platform/keyboard.h"

using namespace edtest;

namespace {

class SelectionTest : public EditorTest {};

TEST_F(SelectionTest, PickRadiiInScreenPixels) {
    // Point 1 at (0, 0); the others far away.
    LoadTestAnimation(ShapesAnim({Shape{{{0, 0}, {-100, -50}, {100, 50}}}}));
    Select({1});
    struct Case {
        uint8_t level;
        int dx, dy;       // pixels from the point's drawn position
        bool face, drag;  // picked by NearestPoint / NearestSelectedPoint
    };
    const std::vector<Case> cases = {
        {0, 3, 0, true, true},    {0, 3, 1, false, true},    {0, -2, -2, true, true}, {0, 10, 0, false, true},
        {0, 10, 1, false, false}, {0, 6, 8, false, true},    {1, 6, 0, true, true},   {1, 6, 1, false, true},
        {1, 20, 0, false, true},  {1, 20, 1, false, false},  {2, 0, -6, true, true},  {2, 1, -6, false, true},
        {2, 12, 16, false, true}, {2, 12, 17, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "level " << int(c.level) << " at " << c.dx << "," << c.dy);
        ZoomLevel = c.level;
        ZoomShift = static_cast<uint8_t>(c.level + 1);
        EXPECT_EQ(NearestPoint(320 + c.dx, 217 + c.dy), c.face ? 1 : 0);
        EXPECT_EQ(NearestSelectedPoint(320 + c.dx, 217 + c.dy), c.drag ? 1 : 0);
    }
}

TEST_F(SelectionTest, NearestPointPrefersTheLowerNumberOnATie) {
    // Points 2 and 4 are drawn at the same place, 3 is nearer but not
    // selected.
    LoadTestAnimation(ShapesAnim({Shape{{{-50, 0}, {5, 5}, {4, 4}}}, Shape{{{5, 5}, {60, 0}, {0, 60}}}}));
    EXPECT_EQ(NearestPoint(ScreenX(5), ScreenY(5)), 2);
    Select({2, 4});
    EXPECT_EQ(NearestSelectedPoint(ScreenX(4), ScreenY(4)), 2);
    Select({4});
    EXPECT_EQ(NearestSelectedPoint(ScreenX(4), ScreenY(4)), 4);
    Select({});
    EXPECT_EQ(NearestSelectedPoint(ScreenX(4), ScreenY(4)), 0);
}

TEST_F(SelectionTest, ShiftPressTogglesTheWholeFace) {
    LoadTestAnimation(
        ShapesAnim({Shape{{{-50, 0}, {-40, 0}, {-45, 10}}}, Shape{{{0, 0}, {10, 0}, {10, 10}, {0, 10}}}}));
    struct Step {
        std::vector<int> before;
        int x, y;  // press, in coordinates
        std::vector<uint8_t> after;
    };
    const std::vector<Step> steps = {
        {{}, 10, 0, {0, 0, 0, 1, 1, 1, 1}},            // none selected: all
        {{4, 5, 6, 7}, 0, 10, {0, 0, 0, 0, 0, 0, 0}},  // all selected: none
        {{1, 5}, 10, 10, {1, 0, 0, 1, 1, 1, 1}},       // one selected: all, the other face kept
        {{2}, 30, 30, {0, 1, 0, 0, 0, 0, 0}},          // no point near: nothing
    };
    for (const Step& s : steps) {
        Select(std::initializer_list<int>());
        for (int p : s.before) Selected[p - 1] = 1;
        PressAt(ScreenX(s.x) + 1, ScreenY(s.y) - 1);
        ToggleFaceSelection();
        EXPECT_EQ(Selection(), s.after) << s.x << "," << s.y;
    }
}

// Points inside and on the edges of the band from coordinate (0, 0) to
// (10, 10): the lower bounds are exclusive, the upper ones inclusive.
TEST_F(SelectionTest, BandBounds) {
    const std::vector<Coord> points = {{0, 5}, {10, 5}, {5, 0}, {5, 10}, {5, 5}, {11, 5}, {5, 11}, {1, 1}, {10, 10}};
    const std::vector<uint8_t> inside = {0, 1, 0, 1, 1, 0, 0, 1, 1};
    std::vector<Shape> shapes;
    for (size_t i = 0; i < points.size(); i += 3) shapes.push_back(Shape{{points[i], points[i + 1], points[i + 2]}});
    struct Case {
        const char* name;
        uint8_t key;
        int ax, ay, cx, cy;  // screen corners
    };
    const std::vector<Case> cases = {
        {"Alt, top left to bottom right", pc::kShiftAlt, 320, 217, 340, 237},
        {"Alt, bottom right to top left", pc::kShiftAlt, 340, 237, 320, 217},
        {"Alt, bottom left to top right", pc::kShiftAlt, 320, 237, 341, 217},
        {"Ctrl, top right to bottom left", pc::kShiftCtrl, 341, 217, 320, 237},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        LoadTestAnimation(ShapesAnim(shapes));
        const uint8_t value = c.key == pc::kShiftAlt ? 1 : 0;
        std::fill(Selected, Selected + Header.CoordCount, uint8_t(1 - value));
        pc::Input().At(0).Shift(c.key);
        PressAt(c.ax, c.ay);
        FromNow(10)
            .Move(int16_t((c.ax + c.cx) / 2), 300)
            .After(10)
            .Click(200, 300)
            .After(10)
            .Move(int16_t(c.cx), int16_t(c.cy));
        FromNow(60).Shift(0);
        c.key == pc::kShiftAlt ? BandSelect() : BandDeselect();
        std::vector<uint8_t> expected;
        for (uint8_t in : inside) expected.push_back(in ? value : uint8_t(1 - value));
        EXPECT_EQ(Selection(), expected);
        // The band is gone: the view is what a redraw shows. The presses
        // made during it are not left over.
        const std::vector<uint8_t> after = ViewPixels();
        DrawEditView();
        EXPECT_TRUE(after == ViewPixels());
        int16_t count, x, y;
        pc::MousePressInfo(0, count, x, y);
        EXPECT_EQ(count, 0);
    }
}

TEST_F(SelectionTest, ABandWithoutMovementSelectsNothing) {
    LoadTestAnimation(ShapesAnim({Shape{{{0, 0}, {1, 0}, {0, 1}}}}));
    pc::Input().At(0).Shift(pc::kShiftAlt);
    PressAt(ScreenX(0), ScreenY(0));
    FromNow(50).Shift(0);
    BandSelect();
    EXPECT_EQ(Selection(), (std::vector<uint8_t>{0, 0, 0}));
}

TEST_F(SelectionTest, TheBandIsDrawnWhileTheKeyIsHeld) {
    LoadTestAnimation(ShapesAnim({Shape{{{0, 0}, {30, 0}, {0, 30}}}}));
    DrawEditView();
    pc::Input().At(0).Shift(pc::kShiftAlt);
    PressAt(300, 200);
    FromNow(10).Move(400, 260);
    EXPECT_THROW(BandSelect(), pc::ScriptExhausted);
    Snap("band");
    int onEdge = 0;
    for (int x = 300; x <= 400; ++x) onEdge += pc::ScreenPixel(x, 260) == 12;
    EXPECT_GT(onEdge, 40);
    EXPECT_EQ(Selection(), (std::vector<uint8_t>{0, 0, 0}));
}

// While a band runs the pointer stays in the view (rows 92 to 348): a band
// dragged up past the toolbar ends at row 92. Afterwards the pointer may go
// anywhere but the last row.
TEST_F(SelectionTest, ABandKeepsThePointerInTheView) {
    // Row 92 is y = -63: the point at y = -80 lies beyond it.
    LoadTestAnimation(ShapesAnim({Shape{{{-5, -30}, {-5, -80}, {30, 0}}}}));
    pc::Input().At(0).Shift(pc::kShiftAlt);
    PressAt(300, 200);
    FromNow(10).Move(320, 20).After(20).Shift(0);
    BandSelect();
    EXPECT_EQ(Selection(), (std::vector<uint8_t>{1, 0, 0}));
    int16_t x, y;
    uint16_t buttons;
    for (int16_t row : {20, 349}) {
        FromNow(10).Move(330, row);
        pc::AdvanceMs(30);
        pc::MouseState(x, y, buttons);
        EXPECT_EQ(y, row == 349 ? 348 : 20);
    }
}

TEST_F(SelectionTest, AllNoneAndStoredSelections) {
    LoadTestAnimation(ShapesAnim({Shape{{{0, 0}, {10, 0}, {0, 10}}}, Shape{{{20, 0}, {30, 0}, {20, 10}}}}));
    SelectAll();
    EXPECT_EQ(Selection(), (std::vector<uint8_t>(6, 1)));
    EXPECT_TRUE(AnySelected());
    SelectNone();
    EXPECT_EQ(Selection(), (std::vector<uint8_t>(6, 0)));
    EXPECT_FALSE(AnySelected());

    // "_NONE" with nothing selected does not even redraw.
    gfx::SetFillStyle(1, 4);
    gfx::Bar(0, 100, 10, 110);
    SelectNone();
    EXPECT_EQ(pc::ScreenPixel(5, 105), 4);

    // Stored selection 3 set, 4 never stored.
    std::fill(StoredSelection[3], StoredSelection[3] + 6, 0);
    StoredSelection[3][1] = StoredSelection[3][4] = 1;
    StoredSelectionSet[3] = true;
    StoredSelection[4][0] = 1;  // content of a selection never stored
    RecallSelection(4);
    EXPECT_EQ(Selection(), (std::vector<uint8_t>(6, 0)));
    EXPECT_EQ(pc::ScreenPixel(5, 105), 4);
    RecallSelection(3);
    EXPECT_EQ(Selection(), (std::vector<uint8_t>{0, 1, 0, 0, 1, 0}));
}

TEST_F(SelectionTest, SelectionBoundsAtTheEdgesOfThePlane) {
    struct Case {
        std::vector<Coord> selected;
        SelectionBox box;
    };
    const std::vector<Case> cases = {
        {{{3, 4}}, {-2, 0, 8, 8}},
        {{{-32768, -32768}}, {-32773, -32772, -32763, -32764}},
        {{{32767, 32767}}, {32762, 32763, 32772, 32771}},
        {{{-32768, 0}, {32767, 0}}, {-32768, -4, 32767, 4}},
        {{{1, 2}, {5, 2}, {3, -7}}, {1, -7, 5, 2}},
    };
    for (const Case& c : cases) {
        std::vector<Coord> points = c.selected;
        while (points.size() % 3 != 0) points.push_back(Coord{0, 0});
        std::vector<Shape> shapes;
        for (size_t i = 0; i < points.size(); i += 3)
            shapes.push_back(Shape{{points[i], points[i + 1], points[i + 2]}});
        LoadTestAnimation(ShapesAnim(shapes));
        for (size_t i = 0; i < c.selected.size(); ++i) Selected[i] = 1;
        const SelectionBox box = SelectionBounds();
        EXPECT_EQ(box.minX, c.box.minX) << c.selected[0];
        EXPECT_EQ(box.minY, c.box.minY) << c.selected[0];
        EXPECT_EQ(box.maxX, c.box.maxX) << c.selected[0];
        EXPECT_EQ(box.maxY, c.box.maxY) << c.selected[0];
    }
}

}  // namespace
