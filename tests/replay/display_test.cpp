// The replay display: mode switch and return, pages, timer and the span
// filler, checked through the emulated VGA's planes and registers.
#include <algorithm>
#include <vector>

#include "gui/vga_helpers.h"
#include "platform/mouse.h"
#include "platform/timer.h"
#include "replay_fixture.h"

using namespace replay_test;

namespace {

// Reads one pixel from the unchained layout, where an address holds four neighbouring pixels, one
// in each plane. Pixel (5, 3) is in plane 1 at page + 3 * 80 + 1. A picture takes 200 * 80 = 16000
// addresses, so it fits into the 0x4000 between two pages.
uint8_t PagePixel(uint16_t page, int x, int y) {
    return pc::PlaneByte(x & 3, uint32_t(page) + uint32_t(y) * 80 + uint32_t(x >> 2));
}

// Pixels of the draw page that differ from `expected(x, y)`; the first few
// are reported.
template <typename Expected>
int PageMismatches(Expected expected, int reportLimit = 5) {
    // Counting goes on after the report limit is reached, so the caller gets the true total
    // without thousands of messages.
    int mismatches = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const uint8_t got = PagePixel(DrawPage, x, y);
            const uint8_t want = expected(x, y);
            if (got != want) {
                if (mismatches < reportLimit)
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << int(got) << ", expected "
                                  << int(want);
                ++mismatches;
            }
        }
    }
    return mismatches;
}

// Starts each test inside the replay mode. The header has to exist first, because entering the
// mode loads the palette from it.
class DisplayTest : public ReplayTest {
protected:
    void SetUp() override {
        ReplayTest::SetUp();
        NewAnimationHeader("DISPLAY");
        EnterReplayMode();
    }
};

TEST_F(DisplayTest, EnteringUnchainsTheModeAndLoadsThePalette) {
    // Entered from the text mode by the fixture; enter again with a
    // palette of our own to see the DAC follow it.
    LeaveReplayMode();
    // The components stay within the DAC's 0 to 63, and no two entries are alike, so a shifted or
    // swapped register is noticed. Entry 70 is 6, 17, 57.
    for (int i = 0; i < 256; ++i) {
        Header.Palette[i][0] = uint8_t(i % 64);
        Header.Palette[i][1] = uint8_t((i / 4) % 64);
        Header.Palette[i][2] = uint8_t(63 - i % 64);
    }
    EnterReplayMode();

    // The text mode is saved again because LeaveReplayMode had put it back before this second
    // entry.
    EXPECT_EQ(SavedVideoMode, 0x03);
    EXPECT_EQ(pc::BiosGetVideoMode(), 0x13);
    EXPECT_EQ(pc::SequencerRegister(4) & 0x0C, 0x04) << "chain-4 off, odd/even off";
    // This bit and the next three belong to the same switch: odd/even addressing off in the
    // graphics controller, doubleword addressing off and byte addressing on in the CRTC. If one
    // were left over from the chained mode, writing and display would disagree about where a pixel
    // lies.
    EXPECT_EQ(pc::GraphicsRegister(5) & 0x10, 0);
    EXPECT_EQ(pc::GraphicsRegister(6) & 0x02, 0);
    EXPECT_EQ(pc::CrtcRegister(0x14) & 0x40, 0);
    EXPECT_EQ(pc::CrtcRegister(0x17) & 0x40, 0x40);
    EXPECT_EQ(pc::SequencerRegister(1) & 0x20, 0) << "the screen is shown again";
    EXPECT_EQ(RowOffset[0], 0);
    EXPECT_EQ(RowOffset[199], 199 * 80);
    // The row table goes on past the 200 rows of the screen.
    EXPECT_EQ(RowOffset[240], 240 * 80);
    for (int i = 0; i < 256; ++i) {
        uint8_t r, g, b;
        pc::DacRegister(uint8_t(i), r, g, b);
        ASSERT_EQ(r, Header.Palette[i][0]) << "register " << i;
        ASSERT_EQ(g, Header.Palette[i][1]) << "register " << i;
        ASSERT_EQ(b, Header.Palette[i][2]) << "register " << i;
    }
    // The unchained layout: pixel (x, y) in plane x mod 4.
    BeginPolygon();
    // Two vertical edges one row high and one pixel apart enclose just pixel (5, 3). Its
    // neighbours 4 and 6 share the same address in planes 0 and 2, which must stay untouched.
    AddEdge(5, 3, 5, 4);
    AddEdge(6, 4, 6, 3);
    FillPolygon(77);
    EXPECT_EQ(pc::PlaneByte(1, 3 * 80 + 1), 77);
    EXPECT_EQ(pc::PlaneByte(0, 3 * 80 + 1), 0);
    EXPECT_EQ(pc::PlaneByte(2, 3 * 80 + 1), 0);
}

// ManageScreen decides whether EnterReplayMode sets the mode and clears memory. The picture drawn
// first is the witness for both.
TEST_F(DisplayTest, EnteringTheModeAgainWithoutManagingTheScreenKeepsThePicture) {
    BeginPolygon();
    AddEdge(10, 10, 10, 20);
    AddEdge(30, 20, 30, 10);
    FillPolygon(5);
    const uint8_t seqMemoryMode = pc::SequencerRegister(4);
    ManageScreen = false;
    EnterReplayMode();
    // The current mode is saved even when the screen is not managed, so here it is the replay mode
    // itself.
    EXPECT_EQ(SavedVideoMode, 0x13);
    EXPECT_EQ(pc::SequencerRegister(4), seqMemoryMode);
    EXPECT_EQ(PagePixel(DrawPage, 15, 15), 5) << "neither the mode set nor the clear ran";
    ManageScreen = true;
    EnterReplayMode();
    EXPECT_EQ(PagePixel(DrawPage, 15, 15), 0) << "managing the screen clears it";
}

// The state of ScreenOpen before leaving, and whether the mouse cursor and the palette entry are
// expected afterwards.
struct LeaveCase {
    bool screenOpen;
    bool cursorVisible;
    bool paletteFixed;
};

class LeaveTest : public ReplayTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(LeaveTest, LeavingRestoresTheModeAndOnlyAnOpenScreenGetsMouseAndPalette) {
    const LeaveCase c = GetParam();
    NewAnimationHeader("LEAVE");
    // Mode 0x10 is neither the text mode nor the replay mode, so finding it again shows that the
    // saved mode was used and not a fixed one.
    pc::BiosSetVideoMode(0x10);
    EnterReplayMode();
    EXPECT_FALSE(pc::MouseCursorVisible());
    // A click during playback.
    pc::Input().At(Ms(pc::Now()) + 1).Press(0).After(1).Release(0);
    // Lets the scripted press and release happen before the mode is left.
    pc::AdvanceMs(10);
    ScreenOpen = c.screenOpen;
    LeaveReplayMode();
    // ScreenOpen is a global, so it is put back before the checks, where a fatal failure could
    // skip it.
    ScreenOpen = false;

    EXPECT_EQ(pc::BiosGetVideoMode(), 0x10);
    EXPECT_EQ(pc::SequencerRegister(1) & 0x20, 0);
    EXPECT_EQ(pc::MouseCursorVisible(), c.cursorVisible);
    // Starts at -1, which neither case expects, so a call that leaves the count unset cannot pass.
    int16_t count = -1, x, y;
    pc::MousePressInfo(0, count, x, y);
    // With the screen open, leaving must have used up the press, so that a click made during
    // playback does not reach the screen. Otherwise it is still waiting to be read.
    EXPECT_EQ(count, c.screenOpen ? 0 : 1) << "the press made during playback";
    uint8_t r, g, b;
    pc::DacRegister(3, r, g, b);
    // Compared as a single yes or no: without an open screen, register 3 must not hold this grey.
    EXPECT_EQ(r == 28 && g == 28 && b == 28, c.paletteFixed);
}

INSTANTIATE_TEST_SUITE_P(ScreenOpenOrNot, LeaveTest,
                         ::testing::Values(LeaveCase{true, true, true}, LeaveCase{false, false, false}));

// Three pages take turns: the drawn page becomes queued, the queued one shown and the shown one
// free to draw on. A picture drawn at 0x0000 is thus queued by the first flip and shown by the
// second. The third flip brings back the starting order.
TEST_F(DisplayTest, FlipRotatesThePagesAndProgramsTheStartAddress) {
    struct Expect {
        uint16_t draw, queued, shown;
    };
    const Expect after[] = {{0x8000, 0x0000, 0x4000}, {0x4000, 0x8000, 0x0000}, {0x0000, 0x4000, 0x8000}};
    EXPECT_EQ(DrawPage, 0x0000);
    EXPECT_EQ(QueuedPage, 0x4000);
    EXPECT_EQ(ShownPage, 0x8000);
    for (const Expect& e : after) {
        FlipPage();
        EXPECT_EQ(DrawPage, e.draw);
        EXPECT_EQ(QueuedPage, e.queued);
        EXPECT_EQ(ShownPage, e.shown);
        // The CRTC keeps the start address in two registers, high byte in 0x0C and low byte in
        // 0x0D.
        EXPECT_EQ((pc::CrtcRegister(0x0C) << 8) | pc::CrtcRegister(0x0D), e.shown);
        // Longer than one refresh of about 14 ms, so a retrace is sure to pass and take over the
        // new address.
        pc::AdvanceMs(20);
        EXPECT_EQ(pc::LatchedDisplayStart(), e.shown) << "taken at the next retrace";
    }
}

TEST_F(DisplayTest, ClearDrawPageClearsOnlyTheDrawPage) {
    // Fill rows 0 to 198 of every page with colour 3.
    for (uint16_t page : {uint16_t(0x0000), uint16_t(0x4000), uint16_t(0x8000)}) {
        // FillPolygon draws to DrawPage, so setting it by hand reaches each page without flipping.
        DrawPage = page;
        BeginPolygon();
        AddEdge(0, 0, 0, 250);
        AddEdge(400, 250, 400, 0);
        FillPolygon(3);
    }
    // The middle page has a neighbour on both sides, so a clear that runs too far either way can
    // be caught.
    DrawPage = 0x4000;
    ClearDrawPage();
    EXPECT_EQ(PagePixel(0x4000, 0, 0), 0);
    EXPECT_EQ(PagePixel(0x4000, 318, 198), 0);
    for (int p = 0; p < 4; ++p) {
        // The last filled row of the page before and the first bytes of the page after lie closest
        // to the cleared range.
        EXPECT_EQ(pc::PlaneByte(p, 0x0000 + 198 * 80), 3) << "the page before";
        EXPECT_EQ(pc::PlaneByte(p, 0x8000), 3) << "the page after";
    }
    EXPECT_EQ(PageMismatches([](int, int) { return uint8_t(0); }), 0);
}

// Spans include the left crossing and exclude the right one, and the bottom row is left out, so
// polygons sharing an edge do not both draw it.
TEST_F(DisplayTest, TriangleFillsRowsTenToNineteenLeftInclusiveRightExclusive) {
    BeginPolygon();
    AddEdge(10, 10, 20, 10);
    AddEdge(20, 10, 10, 20);
    AddEdge(10, 20, 10, 10);
    EXPECT_EQ(MinRow, 10);
    // MaxRow is the y of the lowest point, one past the last row that gets pixels.
    EXPECT_EQ(MaxRow, 20);
    FillPolygon(9);
    // The slanted edge starts at 20 and moves by -9 * 6553 / 65536 a row.
    const int rightEnd[10] = {20, 19, 18, 17, 16, 15, 14, 13, 12, 11};
    // In the last row the right edge has moved nine steps: 20 - 9 * 58977 / 65536 is 11.9, rounded
    // down to 11, which leaves only pixel 10.
    EXPECT_EQ(PageMismatches([&](int x, int y) {
                  return uint8_t(y >= 10 && y <= 19 && x >= 10 && x < rightEnd[y - 10] ? 9 : 0);
              }),
              0);
    EXPECT_EQ(PagePixel(DrawPage, 19, 10), 9);
    EXPECT_EQ(PagePixel(DrawPage, 20, 10), 0);
    EXPECT_EQ(PagePixel(DrawPage, 10, 19), 9);
    EXPECT_EQ(PagePixel(DrawPage, 11, 19), 0);
}

TEST_F(DisplayTest, TallEdgeIsClippedToTheScreenAndTheLastRowAndColumnStayEmpty) {
    BeginPolygon();
    AddEdge(-30, -50, -30, 250);
    EXPECT_EQ(MinRow, 0);
    EXPECT_EQ(MaxRow, 199);
    // An edge left of the screen still counts as a crossing in its rows. Without it the right edge
    // would have no partner and the rows would stay empty.
    for (int r = 0; r < 200; ++r) ASSERT_EQ(SpanRow[r].count, 1) << "row " << r;
    AddEdge(400, 250, 400, -50);
    FillPolygon(12);
    // MaxRow is clipped to 199 and the right end to 319, and both are exclusive, so row 198 and
    // column 318 are the last ones filled.
    EXPECT_EQ(PageMismatches([](int x, int y) { return uint8_t(y <= 198 && x <= 318 ? 12 : 0); }), 0);
}

// An edge and the x it should give in each covered row.
struct EdgeCase {
    int16_t x1, y1, x2, y2;
    // Begins at the first row on the screen, which is row 0 for an edge that starts above it. The
    // length says how many rows are covered.
    std::vector<int16_t> crossings;  // rows y1 on
};

TEST_F(DisplayTest, CrossingsFollowTheFixedPointSlopeAndRoundDown) {
    const EdgeCase cases[] = {
        // Every dy: n = xb - xt + 1 times 65536 div dy; 101 * 6553 reaches
        // 90 at row 9 where 100 * 6553 would stay at 89.
        {0, 0, 100, 10, {0, 10, 20, 30, 40, 50, 60, 70, 80, 90}},
        // dy = 2 uses 32767: 2 * 32767 stays short of one pixel.
        {0, 0, 1, 2, {0, 0}},
        // Negative positions round down: -196605 / 65536 is -3, not -2.
        {0, 0, -10, 3, {0, -3, -6}},
        // The point with the smaller y is the top, whichever comes first.
        {-10, 3, 0, 0, {0, -3, -6}},
        // Rows above the screen only advance x.
        {0, -2, -10, 1, {-6}},
        // Rows from 200 on are dropped.
        {7, 198, 7, 205, {7, 7}},
    };
    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "edge (" << c.x1 << ", " << c.y1 << ") to (" << c.x2 << ", " << c.y2 << ")");
        // Starts with empty rows, so each case sees the crossings of its own edge alone.
        BeginPolygon();
        AddEdge(c.x1, c.y1, c.x2, c.y2);
        // The edge from (0, -2) to (-10, 1) begins at row 0 here. It is two steps down by then: 2
        // * -196605 / 65536 rounds down to -6.
        const int top = std::max<int>(0, std::min(c.y1, c.y2));
        for (int r = 0; r < kHeight; ++r) {
            const int k = r - top;
            const bool covered = k >= 0 && k < int(c.crossings.size());
            // Rows outside the list must have no crossing at all, so an edge that runs one row too
            // long fails too.
            ASSERT_EQ(SpanRow[r].count, covered ? 1 : 0) << "row " << r;
            if (covered) {
                EXPECT_EQ(SpanRow[r].x[0], c.crossings[k]) << "row " << r;
            }
        }
    }
}

TEST_F(DisplayTest, PolygonsThatCannotBeFilledDrawNothing) {
    struct Poly {
        const char* what;
        std::vector<Coord> points;
        // The expected row range. An inverted 200 and 0 means that no edge touched the screen, so
        // there is no row to fill.
        int16_t minRow, maxRow;
    };
    const Poly polys[] = {
        {"above the screen", {{10, -100}, {200, -80}, {50, -1}}, 200, 0},
        {"below the screen", {{10, 200}, {200, 230}, {50, 400}}, 200, 0},
        {"only horizontal edges", {{10, 50}, {100, 50}, {300, 50}}, 50, 50},
        {"a point", {{60, 60}, {60, 60}, {60, 60}}, 60, 60},
    };
    for (const Poly& poly : polys) {
        SCOPED_TRACE(poly.what);
        BeginPolygon();
        const size_t n = poly.points.size();
        for (size_t i = 0; i < n; ++i) {
            // The modulo joins the last point back to the first, closing the outline.
            const Coord a = poly.points[i], b = poly.points[(i + 1) % n];
            AddEdge(a.X, a.Y, b.X, b.Y);
        }
        EXPECT_EQ(MinRow, poly.minRow);
        EXPECT_EQ(MaxRow, poly.maxRow);
        FillPolygon(44);
        EXPECT_EQ(PageMismatches([](int, int) { return uint8_t(0); }), 0);
    }
    // Horizontal edges on several rows span rows but add no crossings.
    BeginPolygon();
    AddEdge(10, 50, 100, 50);
    AddEdge(100, 60, 10, 60);
    // The range is 50 to 60 although no row in it has a crossing, so the filler has to cope with
    // empty rows inside the range.
    EXPECT_EQ(MaxRow - MinRow, 10);
    FillPolygon(44);
    EXPECT_EQ(PageMismatches([](int, int) { return uint8_t(0); }), 0);
}

// Four pixels share an address, so a span may begin and end partway through one. Trying each start
// with several lengths covers the partial ends, the whole addresses between them and spans too
// short to have any.
TEST_F(DisplayTest, EverySpanStartAndLengthWritesExactlyItsPixels) {
    // Row 5 gets the crossings xl and xr from two vertical edges.
    int cases = 0;
    for (int xl = -5; xl <= 12; ++xl) {
        for (int xr = xl; xr <= xl + 14; ++xr) {
            // The shift repeats the pattern at the right border. There the right end gets 12 more,
            // so the longest span runs from 312 to 338 and has to be clipped.
            for (int shift : {0, 300}) {
                const int l = xl + shift, r = xr + shift + (shift ? 12 : 0);
                // Runs through 1 to 250 and skips 0, which could not be told from the cleared
                // page.
                const uint8_t colour = uint8_t(1 + cases % 250);
                ++cases;
                ClearDrawPage();
                BeginPolygon();
                AddEdge(int16_t(l), 5, int16_t(l), 6);
                AddEdge(int16_t(r), 6, int16_t(r), 5);
                FillPolygon(colour);
                // The visible part of the span. When `to` is not above `from`, as for -5 to -3,
                // nothing may be drawn.
                const int from = std::max(l, 0), to = std::min(r, 319);
                int bad = 0;
                // The rows above and below are read too, so a write that strays into them is
                // counted.
                for (int y = 4; y <= 6; ++y)
                    for (int x = 0; x < kWidth; ++x) {
                        const uint8_t want = (y == 5 && x >= from && x < to) ? colour : 0;
                        bad += PagePixel(DrawPage, x, y) != want;
                    }
                ASSERT_EQ(bad, 0) << "span " << l << " to " << r;
            }
        }
    }
}

TEST_F(DisplayTest, RowsWithAnOddNumberOfCrossingsStayEmpty) {
    BeginPolygon();
    AddEdge(10, 10, 10, 30);  // rows 10 to 29
    AddEdge(50, 10, 50, 20);  // rows 10 to 19
    // Rows 10 to 19 have a pair of crossings and are filled. In rows 20 to 29 the crossing at 10
    // has no partner, so nothing is drawn, not even up to the border.
    FillPolygon(8);
    EXPECT_EQ(PageMismatches([](int x, int y) { return uint8_t(y >= 10 && y < 20 && x >= 10 && x < 50 ? 8 : 0); }),
              0);
}

TEST_F(DisplayTest, FaceFoldedOverItselfKeepsAllEighteenCrossingsOfARow) {
    // A zigzag of 20 points: 18 slanted edges cross every row from 20 to
    // 179, the two closing edges are horizontal.
    std::vector<Coord> pts;
    // The corners go from x 20 to 272 in steps of 14, alternating between rows 20 and 180. The
    // last point at 300 then makes both closing edges run along row 20.
    for (int i = 0; i < 19; ++i) pts.push_back({int16_t(20 + 14 * i), int16_t(i % 2 == 0 ? 20 : 180)});
    pts.push_back({int16_t(300), int16_t(20)});
    BeginPolygon();
    for (size_t i = 0; i < pts.size(); ++i) {
        const Coord a = pts[i], b = pts[(i + 1) % pts.size()];
        AddEdge(a.X, a.Y, b.X, b.Y);
    }
    // Row 179 is still covered and row 180 is not: the lower end of an edge is left out, so edges
    // meeting at a corner do not count it twice.
    for (int r = 20; r < 180; ++r) ASSERT_EQ(SpanRow[r].count, 18) << "row " << r;
    EXPECT_EQ(SpanRow[19].count, 0);
    EXPECT_EQ(SpanRow[180].count, 0);
    FillPolygon(21);

    // Filled between alternate crossings: nine runs per row, each from a
    // crossing up to the next one.
    for (int r : {20, 100, 179}) {
        // Works on a sorted copy, so the pairs are formed by x whatever order the table has.
        std::vector<int16_t> xs(SpanRow[r].x, SpanRow[r].x + 18);
        std::sort(xs.begin(), xs.end());
        for (int x = 0; x < kWidth; ++x) {
            bool inside = false;
            for (int k = 0; k < 18; k += 2) inside |= x >= xs[k] && x < xs[k + 1];
            ASSERT_EQ(PagePixel(DrawPage, x, r), inside ? 21 : 0) << "row " << r << " x " << x;
        }
    }
    // Halfway down the spans are apart: nine runs. (At the top row the
    // shared corners make them touch.)
    int runs = 0;
    // Counts the pixels where a run starts, meaning filled ones with no filled left neighbour. The
    // test for x == 0 keeps the read from going to column -1.
    for (int x = 0; x < kWidth; ++x)
        runs += PagePixel(DrawPage, x, 100) == 21 && (x == 0 || PagePixel(DrawPage, x - 1, 100) != 21);
    EXPECT_EQ(runs, 9);
    // Row 100 lies halfway: the slanted edges cross it halfway between
    // their ends, at 27 + 14 i.
    std::vector<int16_t> mid(SpanRow[100].x, SpanRow[100].x + 18);
    std::sort(mid.begin(), mid.end());
    // The first edge has moved 80 * 15 * 409 / 65536 = 7.49 by row 100, so it crosses at 20 + 7 =
    // 27. The step uses the width plus one, so a difference of one pixel is allowed.
    for (int i = 0; i < 18; ++i) EXPECT_NEAR(mid[i], 27 + 14 * i, 1) << "crossing " << i;
}

TEST_F(DisplayTest, RowWithMoreCrossingsThanTheTableHoldsIsLeftEmptyWithoutOverflow) {
    BeginPolygon();
    const int many = kMaxRowCrossings + 6;
    for (int k = 0; k < many; ++k) AddEdge(int16_t(4 * k), 10, int16_t(4 * k), 12);  // rows 10 and 11
    AddEdge(0, 12, 0, 14);
    AddEdge(50, 14, 50, 12);
    // The count stops one above the limit however many edges follow. That value marks the row as
    // too full, and the filler skips it instead of drawing from an incomplete list.
    EXPECT_EQ(SpanRow[10].count, kMaxRowCrossings + 1);
    EXPECT_EQ(SpanRow[12].count, 2);
    FillPolygon(6);
    // Rows 12 and 13 must still be filled: a row that is too full spoils only itself.
    EXPECT_EQ(PageMismatches([](int x, int y) { return uint8_t(y >= 12 && y < 14 && x < 50 ? 6 : 0); }), 0);
}

// Global because the tick hook is a plain function without a context argument.
std::vector<int64_t> tickTimes;
void RecordTick() { tickTimes.push_back(pc::Now()); }

// The two timer settings, the period they must give and the distance between ticks in screen
// refreshes.
struct TimerCase {
    uint16_t divisor;
    int16_t offset;
    // In timer counts. Both rows fit 17045 / divisor + offset in whole numbers: 2840 + 200 = 3040
    // and 17045 - 300 = 16745.
    uint32_t period;
    int64_t refreshesPerTick;
};

class TimerTest : public ReplayTest, public ::testing::WithParamInterface<TimerCase> {};

TEST_P(TimerTest, TicksComeAtRetracesAndRemovingRestoresTheBiosTimer) {
    const TimerCase c = GetParam();
    // The settings and the hook are in place before InstallTimer, which takes the period from
    // them. The list is cleared because both parameter cases share it.
    TimerDivisor = c.divisor;
    TimerOffset = c.offset;
    tickTimes.clear();
    TickHook = &RecordTick;
    const uint32_t biosTicks = pc::BiosTicks();
    InstallTimer();
    EXPECT_EQ(pc::TimerPeriod(), c.period);
    EXPECT_EQ(pc::GetTimerVector(), &TimerInterrupt);
    // The old handler is kept so that RemoveTimer can put it back.
    EXPECT_EQ(SavedTimerVector, pc::BiosTimerHandler());
    pc::AdvanceMs(500);
    TickHook = nullptr;
    RemoveTimer();

    // About nine BIOS ticks would fall into these 500 ms, so an unchanged count shows that none
    // was passed on.
    EXPECT_EQ(pc::BiosTicks(), biosTicks) << "the handler does not chain by itself";
    // The full period of 65536 counts is the BIOS rate of about 18.2 ticks a second.
    EXPECT_EQ(pc::TimerPeriod(), 65536u);
    EXPECT_EQ(pc::GetTimerVector(), pc::BiosTimerHandler());
    // Without enough ticks the loop below would check little or nothing and still pass.
    ASSERT_GE(tickTimes.size(), 10u);
    for (size_t i = 0; i < tickTimes.size(); ++i) {
        // Retraces fall on multiples of kRefresh in emulated time, so the remainder must be
        // exactly 0.
        EXPECT_EQ(tickTimes[i] % kRefresh, 0) << "tick " << i << " at a retrace";
        if (i > 0) {
            EXPECT_EQ(tickTimes[i] - tickTimes[i - 1], c.refreshesPerTick * kRefresh) << "tick " << i;
        }
    }
    pc::AdvanceMs(1000);
    // One second holds 18.2 ticks; the margin of one allows for the part of a tick at either end.
    EXPECT_NEAR(double(pc::BiosTicks() - biosTicks), 18.2, 1.0) << "the BIOS clock runs again";
}

INSTANTIATE_TEST_SUITE_P(Periods, TimerTest,
                         ::testing::Values(TimerCase{6, 200, 3040, 2},     // playback
                                           TimerCase{1, -300, 16745, 1}));  // start-up values

}  // namespace
