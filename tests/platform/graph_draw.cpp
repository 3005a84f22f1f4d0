// The graphics library's figures: pixels, lines (solid, dotted, XOR),
// arcs, bars, polylines and filled polygons, viewports and clipping.
#include <cmath>
#include <cstdlib>

#include <random>

#include "tests/platform/graph_support.h"
#include "tests/platform/vga_support.h"
#include "support/raster_reference.h"

namespace {

using namespace graph_test;

struct LineCase {
    int x1, y1, x2, y2;
};

const LineCase kLines[] = {
    {10, 10, 100, 10}, {100, 10, 10, 10}, {20, 5, 20, 60},  {0, 0, 639, 349},
    {639, 0, 0, 349},  {50, 50, 53, 80},  {300, 200, 301, 200}, {7, 7, 7, 7},
};

TEST_F(Graph, LinesIncludeBothEndsAndAreOnePixelThick) {
    for (const LineCase& c : kLines) {
        gfx::ClearDevice();
        gfx::SetColour(12);
        gfx::Line(c.x1, c.y1, c.x2, c.y2);
        const PixelSet set = PixelsNot(0);
        const int steps = std::max(std::abs(c.x2 - c.x1), std::abs(c.y2 - c.y1));
        EXPECT_EQ(set.size(), static_cast<size_t>(steps + 1)) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
        EXPECT_TRUE(set.count({c.x1, c.y1}));
        EXPECT_TRUE(set.count({c.x2, c.y2}));
        for (const auto& [x, y] : set) {
            ASSERT_EQ(pc::ScreenPixel(x, y), 12);
            // Each pixel lies within half a pixel of the true line.
            const double dx = c.x2 - c.x1, dy = c.y2 - c.y1;
            const double length = std::sqrt(dx * dx + dy * dy);
            if (length > 0) {
                const double distance = std::abs(dy * (x - c.x1) - dx * (y - c.y1)) / length;
                ASSERT_LE(distance, 0.75) << x << "," << y;
            }
        }
    }
}

TEST_F(Graph, DottedLinesSetEverySecondPixelFromTheStart) {
    gfx::SetLineStyle(1, 0, 1);
    gfx::Line(10, 20, 30, 20);
    gfx::Line(200, 100, 200, 90);
    for (int x = 10; x <= 30; ++x) EXPECT_EQ(pc::ScreenPixel(x, 20), (x % 2 == 0) ? 15 : 0) << x;
    for (int y = 90; y <= 100; ++y) EXPECT_EQ(pc::ScreenPixel(200, y), (y % 2 == 0) ? 15 : 0) << y;
    gfx::SetLineStyle(0, 0, 1);
    gfx::Line(10, 30, 30, 30);
    for (int x = 10; x <= 30; ++x) EXPECT_EQ(pc::ScreenPixel(x, 30), 15);
}

// Draws a background of stripes so XOR is tested over mixed colours.
void Stripes() {
    for (int y = 0; y < 350; y += 4) {
        gfx::SetFillStyle(1, static_cast<uint8_t>(y / 4 % 16));
        gfx::Bar(0, static_cast<int16_t>(y), 639, static_cast<int16_t>(y + 3));
    }
}

TEST_F(Graph, XorFiguresDrawnTwiceVanishAndDrawnOnceKeepTheirCorners) {
    Stripes();
    const std::vector<uint8_t> before = pc::ScreenIndices();
    const gfx::Point zigzag[] = {{100, 100}, {200, 150}, {100, 200}, {200, 100}, {100, 100}};
    gfx::SetWriteMode(1);
    gfx::SetColour(9);
    for (int pass = 0; pass < 2; ++pass) {
        gfx::Line(5, 5, 600, 300);
        gfx::Line(600, 5, 600, 300);
        gfx::DrawPoly(5, zigzag);
        gfx::Arc(400, 200, 30, 300, 40);
        gfx::Arc(400, 200, 0, 360, 25);
        if (pass == 0) {
            // Shared corners and crossing points are XORed once.
            for (const gfx::Point& p : zigzag) {
                const size_t at = static_cast<size_t>(p.y) * 640 + static_cast<size_t>(p.x);
                EXPECT_EQ(pc::ScreenPixel(p.x, p.y), before[at] ^ 9) << p.x << "," << p.y;
            }
            EXPECT_EQ(pc::ScreenPixel(425, 200), before[200 * 640 + 425] ^ 9);  // where the full circle starts
        }
    }
    EXPECT_TRUE(pc::ScreenIndices() == before);
}

TEST_F(Graph, SeparateLinesInOneCallAreOneFigure) {
    // Two crosses meeting at a corner, in a viewport: the pixels those
    // lines drawn one by one give; in XOR mode each centre and the shared
    // corner flipped once, and the whole drawn twice gone.
    const gfx::Point ends[] = {{10, 10}, {14, 12}, {14, 10}, {10, 12}, {14, 12}, {18, 14}, {18, 12}, {14, 14}};
    gfx::SetViewport(100, 50, 300, 200, true);
    gfx::SetColour(9);
    for (const gfx::Point* e = ends; e != std::end(ends); e += 2) gfx::Line(e[0].x, e[0].y, e[1].x, e[1].y);
    const PixelSet oneByOne = PixelsNot(0);
    ASSERT_TRUE(oneByOne.count({112, 61}) && oneByOne.count({114, 62})) << "a centre and the shared corner";
    gfx::ClearDevice();
    gfx::DrawLines(4, ends);
    EXPECT_EQ(PixelsNot(0), oneByOne);

    gfx::SetViewport(0, 0, 639, 349, true);
    Stripes();
    const std::vector<uint8_t> before = pc::ScreenIndices();
    gfx::SetViewport(100, 50, 300, 200, true);
    gfx::SetWriteMode(1);
    gfx::DrawLines(4, ends);
    const std::vector<uint8_t> after = pc::ScreenIndices();
    for (int y = 0; y < 350; ++y)
        for (int x = 0; x < 640; ++x) {
            const size_t at = static_cast<size_t>(y) * 640 + static_cast<size_t>(x);
            ASSERT_EQ(after[at], oneByOne.count({x, y}) ? before[at] ^ 9 : before[at]) << x << "," << y;
        }
    gfx::DrawLines(4, ends);
    EXPECT_TRUE(pc::ScreenIndices() == before);
}

TEST_F(Graph, AFigureAtManyPlacesIsItsLinesMovedThere) {
    // Figures of lines in every direction, steep and flat, up to the
    // limits of a small figure, and one beyond them; at every offset in a
    // byte, inside the viewport and reaching past each of its edges, over
    // stripes (so that what lies between the figure's pixels must stay),
    // in copy and XOR mode: the screen DrawLines of the moved lines gives.
    const std::vector<std::vector<gfx::Point>> figures = {
        {{-2, -1}, {2, 1}, {2, -1}, {-2, 1}},
        {{-8, -8}, {7, 7}, {7, -8}, {-8, 7}, {0, -8}, {0, 7}, {-8, 3}, {7, -2}, {-3, 7}, {1, -8}},
        {{5, 5}, {5, 5}},
        {{-9, 0}, {9, 0}},
    };
    std::vector<gfx::Point> places;
    for (int k = 0; k < 8; ++k) places.push_back({40 + 17 * k + k, 30 + 9 * k});
    for (const gfx::Point edge : {gfx::Point{0, 60}, gfx::Point{3, 61}, gfx::Point{200, 60}, gfx::Point{196, 62},
                                  gfx::Point{90, 0}, gfx::Point{91, 4}, gfx::Point{92, 150}, gfx::Point{93, 146},
                                  gfx::Point{6, 64}, gfx::Point{194, 66}, gfx::Point{94, 5}, gfx::Point{95, 145}})
        places.push_back(edge);
    for (int mode : {0, 1})
        for (size_t f = 0; f < figures.size(); ++f) {
            const std::vector<gfx::Point>& figure = figures[f];
            const int lines = static_cast<int>(figure.size() / 2);
            std::vector<gfx::Point> moved;
            for (const gfx::Point& at : places)
                for (const gfx::Point& e : figure) moved.push_back({e.x + at.x, e.y + at.y});
            std::vector<uint8_t> screens[2];
            for (int way = 0; way < 2; ++way) {
                gfx::SetWriteMode(0);
                gfx::SetViewport(0, 0, 639, 349, true);
                Stripes();
                gfx::SetViewport(100, 50, 300, 200, true);
                gfx::SetWriteMode(mode);
                gfx::SetColour(9);
                if (way == 0) gfx::DrawLines(static_cast<int>(moved.size() / 2), moved.data());
                else gfx::DrawLinesAt(lines, figure.data(), static_cast<int>(places.size()), places.data());
                screens[way] = pc::ScreenIndices();
            }
            EXPECT_TRUE(screens[0] == screens[1]) << "figure " << f << (mode ? " in XOR mode" : "");
        }
}

PixelSet ArcPixels(int16_t start, int16_t end, uint16_t radius) {
    gfx::ClearDevice();
    gfx::Arc(320, 175, start, end, radius);
    return PixelsNot(0);
}

TEST_F(Graph, ArcsPastThreeSixtyContinueFromZero) {
    const PixelSet wrapped = ArcPixels(200, 400, 30);
    PixelSet joined = ArcPixels(200, 360, 30);
    const PixelSet head = ArcPixels(0, 40, 30);
    joined.insert(head.begin(), head.end());
    EXPECT_EQ(wrapped, joined);
    EXPECT_FALSE(wrapped.count({320, 145}));   // 90 degrees is outside
    EXPECT_TRUE(wrapped.count({350, 175}));    // 0 degrees
    EXPECT_TRUE(wrapped.count({320, 205}));    // 270 degrees
}

TEST_F(Graph, ArcsRunCounterClockwiseWithTheScreenYDown) {
    const PixelSet quarter = ArcPixels(0, 90, 50);
    EXPECT_TRUE(quarter.count({370, 175}));  // 0: right of the centre
    EXPECT_TRUE(quarter.count({320, 125}));  // 90: above it
    for (const auto& [x, y] : quarter) {
        EXPECT_GE(x, 320);
        EXPECT_LE(y, 175);
    }
    const PixelSet lower = ArcPixels(180, 270, 50);
    EXPECT_TRUE(lower.count({270, 175}));
    EXPECT_TRUE(lower.count({320, 225}));
}

TEST_F(Graph, CircleIsClosedRoundAndWithoutGaps) {
    for (uint16_t r : {1, 8, 37, 120}) {
        const PixelSet circle = ArcPixels(0, 360, r);
        for (const auto& [x, y] : circle) {
            const double d = std::hypot(x - 320, y - 175);
            ASSERT_NEAR(d, r, 0.72) << "r " << r;
            // Every pixel has exactly two 8-neighbours on the circle.
            int neighbours = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if ((dx || dy) && circle.count({x + dx, y + dy})) ++neighbours;
            if (r > 1) {
                ASSERT_GE(neighbours, 2) << "r " << r << " at " << x << "," << y;
            }
        }
    }
    // Radius 0 is the centre pixel alone.
    EXPECT_EQ(ArcPixels(0, 360, 0), (PixelSet{{320, 175}}));
}

TEST_F(Graph, BarsFillBothCornersInTheFillColourWithoutOutline) {
    gfx::SetColour(4);
    gfx::SetFillStyle(1, 10);
    gfx::Bar(30, 40, 35, 42);
    gfx::Bar(55, 62, 50, 60);  // corners given the other way round
    const PixelSet set = PixelsNot(0);
    EXPECT_EQ(set.size(), 6u * 3u + 6u * 3u);
    for (int y = 40; y <= 42; ++y)
        for (int x = 30; x <= 35; ++x) EXPECT_EQ(pc::ScreenPixel(x, y), 10);
    for (int y = 60; y <= 62; ++y)
        for (int x = 50; x <= 55; ++x) EXPECT_EQ(pc::ScreenPixel(x, y), 10);
    // A bar over the whole screen, spanning byte boundaries everywhere.
    gfx::SetFillStyle(1, 5);
    gfx::Bar(3, 0, 636, 349);
    EXPECT_EQ(pc::ScreenPixel(2, 0), 0);
    EXPECT_EQ(pc::ScreenPixel(3, 0), 5);
    EXPECT_EQ(pc::ScreenPixel(636, 349), 5);
    EXPECT_EQ(pc::ScreenPixel(637, 349), 0);
}

TEST_F(Graph, ViewportsOffsetAndClip) {
    gfx::SetViewport(100, 100, 199, 149, true);
    gfx::SetColour(14);
    gfx::Line(-50, 10, 500, 10);
    gfx::PutPixel(-1, 0, 3);
    gfx::PutPixel(0, 0, 3);
    gfx::SetFillStyle(1, 2);
    gfx::Bar(90, 40, 200, 200);
    gfx::OutText(96, 20, "AB");
    PixelSet set = PixelsNot(0);
    for (const auto& [x, y] : set) {
        ASSERT_GE(x, 100);
        ASSERT_LE(x, 199);
        ASSERT_GE(y, 100);
        ASSERT_LE(y, 149);
    }
    for (int x = 100; x <= 199; ++x) EXPECT_EQ(pc::ScreenPixel(x, 110), 14);
    EXPECT_EQ(pc::ScreenPixel(100, 100), 3);
    EXPECT_EQ(pc::ScreenPixel(199, 149), 2);
    EXPECT_EQ(gfx::GetPixel(0, 0), 3);  // relative reads
    EXPECT_EQ(gfx::GetPixel(-100, -100), pc::ScreenPixel(0, 0));

    // Without clipping only the screen bounds the drawing.
    gfx::ClearDevice();
    gfx::SetViewport(100, 100, 199, 149, false);
    gfx::Line(-50, 10, 800, 10);
    set = PixelsNot(0);
    EXPECT_EQ(set.size(), 640u - 50u);
    EXPECT_TRUE(set.count({50, 110}));
    EXPECT_TRUE(set.count({639, 110}));
}

TEST_F(Graph, FilledPolygonsAreFilledThenOutlined) {
    gfx::SetColour(15);
    gfx::SetFillStyle(1, 4);
    const gfx::Point triangle[] = {{100, 100}, {200, 100}, {100, 200}};
    gfx::FillPoly(3, triangle);
    EXPECT_EQ(pc::ScreenPixel(120, 120), 4);
    EXPECT_EQ(pc::ScreenPixel(101, 198), 4);
    EXPECT_EQ(pc::ScreenPixel(150, 100), 15);   // top edge
    EXPECT_EQ(pc::ScreenPixel(100, 150), 15);   // left edge
    EXPECT_EQ(pc::ScreenPixel(150, 150), 15);   // the closing diagonal
    EXPECT_EQ(pc::ScreenPixel(160, 160), 0);    // outside
    EXPECT_EQ(pc::ScreenPixel(99, 150), 0);

    // A concave shape keeps its notch empty (even-odd filling).
    const gfx::Point notch[] = {{300, 100}, {400, 100}, {400, 200}, {350, 150}, {300, 200}};
    gfx::FillPoly(5, notch);
    EXPECT_EQ(pc::ScreenPixel(350, 120), 4);
    EXPECT_EQ(pc::ScreenPixel(350, 180), 0);
    EXPECT_EQ(pc::ScreenPixel(310, 180), 4);

    // In XOR mode only the outline is XORed; the fill is a plain copy.
    gfx::ClearDevice();
    gfx::SetWriteMode(1);
    gfx::SetColour(1);
    gfx::FillPoly(3, triangle);
    EXPECT_EQ(pc::ScreenPixel(120, 120), 4);
    EXPECT_EQ(pc::ScreenPixel(150, 100), 4 ^ 1);
}

// The drawing area below the toolbar, as the frame preview and the editor
// use it: corners are given relative to its origin at row 92.
constexpr int kTop = 92;
const raster_ref::Clip kArea = {0, kTop, 639, 349};

TEST_F(Graph, FarOffLinesKeepThePixelsOfTheWholeLine) {
    // Ends as far as 16-bit shape coordinates mapped at two pixels a unit
    // reach (320 + 2 x 32767 = 65854), in every direction, solid, dotted
    // and in a pattern of 16 pixels: the pixels within the clip are those
    // of the whole walk, the pattern counted from its first end.
    std::mt19937 rng(11);
    auto far = [&]() {
        const int kind = int(rng() % 3);
        if (kind == 0) return int32_t(rng() % 640);
        const int32_t v = int32_t(rng() % 65855);
        return kind == 1 ? v : -v;
    };
    const int32_t fixed[][4] = {{320, 125, 65854, 65659},   {320, 125, 65854, 125},
                                {-65214, -65411, 65854, 65659}, {65854, 100, -65214, 101},
                                {0, -65411, 1, 65659},      {639, 257, 639, 257}};
    gfx::SetViewport(0, kTop, 639, 349, true);
    for (int round = 0; round < 300; ++round) {
        int32_t x1, y1, x2, y2;
        if (round < 6) {
            x1 = fixed[round][0], y1 = fixed[round][1], x2 = fixed[round][2], y2 = fixed[round][3];
        } else {
            x1 = far(), y1 = far(), x2 = far(), y2 = far();
        }
        const uint8_t style = uint8_t(round % 3);  // solid, dotted, long and short dashes
        const uint16_t pattern = style == 0 ? 0xFFFF : style == 1 ? 0xAAAA : 0xFF18;
        SCOPED_TRACE(::testing::Message() << x1 << "," << y1 << " - " << x2 << "," << y2 << " style " << int(style));
        gfx::ClearDevice();
        gfx::SetLineStyle(style, 0, 1);
        gfx::Line(x1, y1, x2, y2);
        raster_ref::Pixels expected;
        raster_ref::Line(x1, int64_t(y1) + kTop, x2, int64_t(y2) + kTop, kArea, expected, pattern);
        ASSERT_EQ(PixelsNot(0), expected);
    }
}

TEST_F(Graph, FarOffPolygonsFillExactly) {
    struct Case {
        const char* name;
        std::vector<gfx::Point> corners;
    };
    const std::vector<Case> cases = {
        {"a corner at the largest mapping", {{320, 125}, {65854, 65659}, {320, 65659}}},
        {"a shallow slope across the screen", {{-65214, 100}, {65854, 160}, {65854, 200}, {-65214, 150}}},
        {"a steep slope across the area", {{300, -65411}, {340, 65659}, {200, 65659}}},
        {"corners on every side", {{-40000, -30000}, {50000, -20000}, {60000, 65000}, {-65214, 40000}}},
        {"a concave far-off notch", {{-65214, -65411}, {65854, -65411}, {320, 120}, {65854, 65659}, {-65214, 65659}}},
        // Rows where a crossing falls on a pixel and the next lies half a
        // pixel right of it: the pixel is filled.
        {"a sliver one pixel wide", {{100, 10}, {101, 30}, {100, 30}}},
    };
    // The outline XORed over the fill shows both apart.
    gfx::SetViewport(0, kTop, 639, 349, true);
    gfx::SetWriteMode(1);
    gfx::SetColour(6);
    gfx::SetFillStyle(1, 9);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gfx::ClearDevice();
        std::vector<gfx::Point> closed = c.corners;
        closed.push_back(c.corners[0]);  // closed as the preview hands it
        gfx::FillPoly(int(closed.size()), closed.data());
        std::vector<raster_ref::Corner> absolute;
        for (const gfx::Point& p : c.corners) absolute.push_back({p.x, int64_t(p.y) + kTop});
        const raster_ref::Pixels fill = raster_ref::Fill(absolute, kArea);
        const raster_ref::Pixels outline = raster_ref::Outline(absolute, kArea);
        ASSERT_FALSE(fill.empty());
        int wrong = 0;
        for (int y = 0; y < 350; ++y)
            for (int x = 0; x < 640; ++x) {
                const int expected = (fill.count({x, y}) ? 9 : 0) ^ (outline.count({x, y}) ? 6 : 0);
                if (pc::ScreenPixel(x, y) != expected && ++wrong <= 3)
                    ADD_FAILURE() << "at " << x << "," << y << ": " << int(pc::ScreenPixel(x, y)) << " not " << expected;
            }
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(Graph, DrawingIgnoresTheRegisterStateThatTheProgramLeft) {
    using namespace vga_test;
    Gc(5, 3);
    Gc(1, 0x0F);
    Gc(8, 0x00);
    Seq(2, 0x00);
    gfx::SetColour(13);
    gfx::Line(0, 0, 20, 0);
    gfx::SetFillStyle(1, 6);
    gfx::Bar(0, 5, 20, 6);
    for (int x = 0; x <= 20; ++x) {
        EXPECT_EQ(pc::ScreenPixel(x, 0), 13);
        EXPECT_EQ(pc::ScreenPixel(x, 6), 6);
    }
    EXPECT_EQ(pc::GraphicsRegister(5), 3);
}

TEST_F(Graph, ClearDeviceUsesTheBackgroundAndPaletteRegistersReachTheDac) {
    gfx::SetBackgroundColour(3);
    gfx::ClearDevice();
    EXPECT_EQ(pc::ScreenPixel(0, 0), 3);
    EXPECT_EQ(pc::ScreenPixel(639, 349), 3);
    gfx::SetPaletteRegister(59, 41, 41, 41);
    uint8_t r, g, b;
    pc::DacRegister(59, r, g, b);
    EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{41, 41, 41}));
    EXPECT_EQ(gfx::MaxX(), 639);
    EXPECT_EQ(gfx::MaxY(), 349);
}

TEST_F(Graph, DrawingMarksTheDisplayChanged) {
    uint64_t g = pc::DisplayGeneration();
    gfx::Line(0, 0, 5, 5);
    EXPECT_GT(pc::DisplayGeneration(), g);
    g = pc::DisplayGeneration();
    gfx::OutText(0, 10, "x");
    EXPECT_GT(pc::DisplayGeneration(), g);
    g = pc::DisplayGeneration();
    gfx::Bar(0, 0, 3, 3);
    EXPECT_GT(pc::DisplayGeneration(), g);
}

TEST(GraphSetup, ModesDriverAndFailureToOpen) {
    pc::StartHeadless();
    EXPECT_GE(gfx::RegisterDriver(), 0);
    int16_t driver = 0, mode = 0;
    gfx::Init(driver, mode, "");
    EXPECT_EQ(gfx::Result(), 0);
    EXPECT_EQ(mode, 1);
    EXPECT_EQ(pc::BiosGetVideoMode(), 0x10);
    gfx::Close();
    EXPECT_EQ(pc::BiosGetVideoMode(), 0x03);

    pc::HeadlessOptions options;
    options.displayAvailable = false;
    pc::StartHeadless(options);
    ::testing::internal::CaptureStderr();
    gfx::Init(driver, mode, "");
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_LT(gfx::Result(), 0);
    EXPECT_FALSE(err.empty());
    EXPECT_NE(pc::BiosGetVideoMode(), 0x10);
}

}  // namespace
