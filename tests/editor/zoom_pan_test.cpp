// Zooming onto a place chosen with the mouse or onto the selection, and
// panning a zoomed view.
#include "editor/zoom_pan.h"

#include "editor/selection.h"
#include "editor/view_draw.h"
#include "editor_fixture.h"
#include "platform/keyboard.h"

using namespace edtest;

namespace {

// Drives the three ways the view changes: PlaceZoom follows the pointer until a click,
// ZoomToSelection fits the selected points, and PanView moves the centre by one step for each key
// press. All of them work on the shared ZoomLevel, ZoomShift, ViewCenterX and ViewCenterY, where
// the shift must stay one above the level. Tests that set the view by hand therefore write both,
// and mouse input is scripted before PlaceZoom runs.
class ZoomTest : public EditorTest {
protected:
    static void Load() { LoadTestAnimation(ShapesAnim({Shape{{{-30, -20}, {30, -20}, {0, 25}}}})); }
    static void PointerAt(int x, int y) {
        // The move is scheduled just ahead and the clock is then run past it, so the pointer is
        // already in place when the code under test starts.
        FromNow(1).Move(int16_t(x), int16_t(y));
        pc::AdvanceMs(3);
    }
};

TEST_F(ZoomTest, APlacedZoomCentresOnThePointUnderThePointer) {
    struct Case {
        uint8_t pending;
        int x, y;  // where the pointer is when the left button clicks
        int16_t cx, cy;
    };
    // Columns 319 and rows 216 lie half a unit left of / above (0, 0): the
    // point under them is (-1, -1), not the 0 a truncating division gives.
    const std::vector<Case> cases = {
        {1, 319, 216, -1, -1},   {2, 319, 216, -1, -1}, {1, 320, 217, 0, 0},
        {1, 100, 300, -110, 41}, {2, 501, 93, 90, -62},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
        Restart();
        Load();
        PendingZoom = c.pending;
        PointerAt(400, 200);
        // The pointer starts at (400, 200) and moves before the click, so a centre taken from the
        // starting place would fail. For the click at (501, 93), (501 - 320) / 2 and (93 - 217) /
        // 2 round down to (90, -62).
        FromNow(20).Move(int16_t(c.x), int16_t(c.y)).After(20).Click(int16_t(c.x), int16_t(c.y));
        PlaceZoom();
        EXPECT_EQ(ZoomLevel, c.pending);
        EXPECT_EQ(ZoomShift, c.pending + 1);
        EXPECT_EQ(PendingZoom, 0);
        EXPECT_EQ(ViewCenterX, c.cx);
        EXPECT_EQ(ViewCenterY, c.cy);
        ExpectAllInputUsed();
    }
}

TEST_F(ZoomTest, TheZoomRectangleFollowsThePointerAndARightClickAbandonsIt) {
    Load();
    DrawEditView();
    PendingZoom = 1;
    PointerAt(300, 200);
    FromNow(20).Move(330, 210);
    // The script holds a move but no click, so PlaceZoom is still waiting when the input runs out.
    // The exception leaves the rectangle on the screen to be examined.
    EXPECT_THROW(PlaceZoom(), pc::ScriptExhausted);
    Snap("zoom_rectangle");
    // The "ZOOM*2" rectangle around (330, 210): (170, 150) to (486, 274).
    int onLeft = 0, onOldLeft = 0;
    for (int y = 150; y <= 274; ++y) {
        onLeft += pc::ScreenPixel(170, y) == 2;
        // Column 140 is where the left edge stood while the pointer was at (300, 200), 30 columns
        // further left; it must be erased once the rectangle moves.
        onOldLeft += pc::ScreenPixel(140, y) == 2;
    }
    EXPECT_GT(onLeft, 50);
    EXPECT_EQ(onOldLeft, 0);

    Restart();
    Load();
    DrawEditView();
    // Taken before the rectangle appears, to show that abandoning the zoom puts back each pixel it
    // drew over.
    const std::vector<uint8_t> view = ViewPixels();
    PendingZoom = 2;
    PointerAt(300, 200);
    ThenClickAt(310, 220, 1);
    PlaceZoom();
    EXPECT_EQ(ZoomLevel, 0);
    EXPECT_EQ(PendingZoom, 0);
    EXPECT_EQ(ViewCenterX, 0);
    EXPECT_TRUE(view == ViewPixels());
}

TEST_F(ZoomTest, F4ZoomsOntoTheSelection) {
    struct Case {
        const char* name;
        std::vector<Coord> selected;
        uint8_t level;
        int16_t cx, cy;
    };
    // The widths 79 and 80 sit on either side of a limit: at "*4" a unit takes 8 pixels, so 640
    // columns hold 80 units. The centre is the middle rounded down, as 79 x 29 gives (39, 14). The
    // whole plane spans 65535 units, more than a signed 16-bit difference can hold.
    const std::vector<Case> cases = {
        {"170 wide: not zoomed", {{-85, 0}, {85, 0}}, 0, 0, 0},
        {"100 x 20: ZOOM*2", {{-40, -7}, {60, 13}}, 1, 10, 3},
        {"one point: *4 around it", {{7, -3}}, 2, 7, -3},
        {"79 x 29: *4", {{0, 0}, {79, 29}}, 2, 39, 14},
        {"80 x 29: ZOOM*2", {{0, 0}, {80, 29}}, 1, 40, 14},
        {"159 x 60: not zoomed", {{0, 0}, {159, 60}}, 0, 0, 0},
        {"the whole plane: not zoomed", {{-32768, -32768}, {32767, 32767}}, 0, 0, 0},
        {"one point at the plane's corner", {{-32768, 32767}}, 2, -32768, 32767},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        // The points added to make up three stay unselected, because the loop below marks only the
        // case's own; they must not affect the zoom.
        std::vector<Coord> points = c.selected;
        while (points.size() < 3) points.push_back(Coord{1, 1});
        LoadTestAnimation(ShapesAnim({Shape{points}}));
        for (size_t i = 0; i < c.selected.size(); ++i) Selected[i] = 1;
        // From a zoom elsewhere, so that every case changes something.
        ZoomLevel = 1;
        ZoomShift = 2;
        ViewCenterX = 50;
        ViewCenterY = 50;
        ZoomToSelection();
        EXPECT_EQ(ZoomLevel, c.level);
        EXPECT_EQ(ZoomShift, c.level + 1);
        EXPECT_EQ(ViewCenterX, c.cx);
        EXPECT_EQ(ViewCenterY, c.cy);
    }
}

TEST_F(ZoomTest, F4WithNothingToChangeDoesNotRedraw) {
    LoadTestAnimation(ShapesAnim({Shape{{{-90, -20}, {90, -20}, {0, 25}}}}));
    gfx::SetFillStyle(1, 4);
    gfx::Bar(0, 100, 10, 110);
    ZoomToSelection();  // nothing selected
    // Level 0 around (0, 0) is both the current view and the one this selection asks for.
    SelectAll();        // 180 wide: unzoomed, and already unzoomed
    gfx::Bar(0, 100, 10, 110);
    ZoomToSelection();
    EXPECT_EQ(ZoomLevel, 0);
    EXPECT_EQ(pc::ScreenPixel(5, 105), 4);
}

TEST_F(ZoomTest, PanningStopsAtEachDirectionsOwnBound) {
    Load();
    struct Case {
        uint8_t level;
        int16_t startX, startY;
        uint8_t key;
        int16_t endX, endY;  // after twenty presses
    };
    // A press moves the centre by 10 units if it has not yet reached the bound, so the last step
    // may pass it: from 3 at "*4", -117 is still short of -120 and goes on to -127. From 500,
    // twenty presses to the left give 300, while the right bound already lies behind and nothing
    // moves.
    const std::vector<Case> cases = {
        {1, 0, 0, pc::kScanLeft, -80, 0},
        {1, 0, 0, pc::kScanRight, 80, 0},
        {1, 0, 0, pc::kScanUp, 0, -40},
        {1, 0, 0, pc::kScanDown, 0, 40},
        {2, 0, 0, pc::kScanLeft, -120, 0},
        {2, 0, 0, pc::kScanUp, 0, -50},
        {2, 3, 0, pc::kScanLeft, -127, 0},
        {2, 0, 7, pc::kScanDown, 0, 57},
        // Beyond a bound (F4 put it there): back toward the middle it goes.
        {1, 500, 0, pc::kScanLeft, 300, 0},
        {1, 500, 0, pc::kScanRight, 500, 0},
        {0, 0, 0, pc::kScanLeft, 0, 0},
    };
    for (const Case& c : cases) {
        ZoomLevel = c.level;
        ZoomShift = uint8_t(c.level + 1);
        ViewCenterX = c.startX;
        ViewCenterY = c.startY;
        for (int i = 0; i < 20; ++i) PanView(c.key);
        EXPECT_EQ(ViewCenterX, c.endX) << int(c.level) << " " << int(c.key) << " from " << c.startX;
        EXPECT_EQ(ViewCenterY, c.endY) << int(c.level) << " " << int(c.key) << " from " << c.startY;
    }
}

}  // namespace
