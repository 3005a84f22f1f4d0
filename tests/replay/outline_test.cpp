// FillOutline, the one-pass filler playback uses, against the crossing
// table it stands in for (BeginPolygon, AddEdge around the outline,
// FillPolygon): outlines of every kind, drawn one over the other, must
// leave the same pages, the same MinRow and MaxRow, and the same map mask.
#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "replay_fixture.h"

using namespace replay_test;

namespace {

using Outline = std::vector<Coord>;

void FillThroughTheTable(const Outline& points, uint8_t colour) {
    BeginPolygon();
    const size_t n = points.size();
    for (size_t i = 0; i < n; ++i) {
        const Coord a = points[i], b = points[(i + 1) % n];
        AddEdge(a.X, a.Y, b.X, b.Y);
    }
    FillPolygon(colour);
}

// What one fill leaves behind besides the page.
struct After {
    int16_t minRow, maxRow;
    uint8_t seqIndex, mapMask;
    bool operator==(const After&) const = default;
};

struct Fills {
    std::vector<After> after;  // per outline
    std::vector<uint8_t> page;
};

Fills FillAll(const std::vector<Outline>& outlines, bool sweep) {
    ClearDrawPage();
    Fills run;
    for (size_t i = 0; i < outlines.size(); ++i) {
        const uint8_t colour = uint8_t(1 + i % 255);
        if (sweep)
            FillOutline(outlines[i].data(), int(outlines[i].size()), colour);
        else
            FillThroughTheTable(outlines[i], colour);
        run.after.push_back({MinRow, MaxRow, pc::PortIn(0x3C4), pc::SequencerRegister(2)});
    }
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            run.page.push_back(pc::PlaneByte(x & 3, uint32_t(DrawPage) + uint32_t(y) * 80 + uint32_t(x >> 2)));
    return run;
}

using Random = std::mt19937;
int Between(Random& random, int lo, int hi) { return lo + int(random() % uint32_t(hi - lo + 1)); }

// Points around a centre at radii between inner and outer: convex when
// inner = outer, a star or a ragged ring otherwise.
Outline Around(Random& random, int n, int cx, int cy, int inner, int outer) {
    Outline points;
    for (int i = 0; i < n; ++i) {
        const double angle = 2 * std::numbers::pi * i / n;
        const int r = Between(random, inner, outer);
        points.push_back({int16_t(cx + std::lround(r * std::cos(angle))), int16_t(cy + std::lround(r * std::sin(angle)))});
    }
    return points;
}

struct Kind {
    const char* what;
    std::function<Outline(Random&)> make;
};

const Kind kKinds[] = {
    // Spans inside one byte, partial bytes at both ends.
    {"small triangles",
     [](Random& r) {
         const int x = Between(r, -4, 323), y = Between(r, -4, 203);
         return Outline{{int16_t(x), int16_t(y)},
                        {int16_t(x + Between(r, -6, 6)), int16_t(y + Between(r, 0, 6))},
                        {int16_t(x + Between(r, -6, 6)), int16_t(y + Between(r, -6, 6))}};
     }},
    {"convex, on and off the screen",
     [](Random& r) {
         const int radius = Between(r, 2, 300);
         return Around(r, Between(r, 3, 20), Between(r, -200, 520), Between(r, -200, 400), radius, radius);
     }},
    {"stars and ragged rings",
     [](Random& r) {
         const int outer = Between(r, 10, 200);
         return Around(r, Between(r, 3, 20), Between(r, 0, 320), Between(r, 0, 200), outer / 4, outer);
     }},
    // Edges crossing each other, many crossings a row, long and steep.
    {"random points",
     [](Random& r) {
         Outline points(size_t(Between(r, 3, 20)));
         for (Coord& c : points) c = {int16_t(Between(r, -100, 420)), int16_t(Between(r, -60, 260))};
         return points;
     }},
    // Down from the top one way round, up the other, at random x: the two
    // sides cross each other, and runs of equal rows stand at the top, the
    // bottom and between.
    {"down one side and up the other",
     [](Random& r) {
         std::vector<int> rows(size_t(Between(r, 3, 20)));
         for (int& y : rows) y = Between(r, -40, 240);
         std::sort(rows.begin(), rows.end());
         std::vector<int> down{rows.front()}, up;
         for (size_t i = 1; i + 1 < rows.size(); ++i) (r() % 2 ? down : up).push_back(rows[i]);
         down.push_back(rows.back());
         down.insert(down.end(), up.rbegin(), up.rend());
         Outline points;
         for (int y : down) points.push_back({int16_t(Between(r, -40, 360)), int16_t(y)});
         return points;
     }},
    // Slopes whose products wrap in 32 bits, edges from far above the
    // screen, heights beyond the slope table.
    {"far coordinates",
     [](Random& r) {
         Outline points(size_t(Between(r, 3, 8)));
         for (Coord& c : points) c = {int16_t(Between(r, -32768, 32767)), int16_t(Between(r, -32768, 32767))};
         if (r() % 2) points[0] = {int16_t(Between(r, 0, 319)), int16_t(Between(r, 0, 199))};
         return points;
     }},
    // Repeated points, horizontal runs, one and two points.
    {"degenerate",
     [](Random& r) {
         Outline points(size_t(Between(r, 1, 6)));
         const int16_t y = int16_t(Between(r, -2, 201));
         for (Coord& c : points) c = {int16_t(Between(r, -10, 330)), r() % 3 ? y : int16_t(y + Between(r, -3, 3))};
         return points;
     }},
};

std::string FirstDifference(const Fills& a, const Fills& b) {
    for (size_t i = 0; i < a.after.size(); ++i)
        if (!(a.after[i] == b.after[i]))
            return "after outline " + std::to_string(i) + ": rows " + std::to_string(a.after[i].minRow) + "-" +
                   std::to_string(a.after[i].maxRow) + " mask " + std::to_string(a.after[i].mapMask) + " instead of " +
                   std::to_string(b.after[i].minRow) + "-" + std::to_string(b.after[i].maxRow) + " mask " +
                   std::to_string(b.after[i].mapMask);
    for (size_t i = 0; i < a.page.size(); ++i)
        if (a.page[i] != b.page[i])
            return "pixel (" + std::to_string(i % kWidth) + ", " + std::to_string(i / kWidth) + ") " +
                   std::to_string(a.page[i]) + " instead of " + std::to_string(b.page[i]);
    return "";
}

class OutlineTest : public ReplayTest {
protected:
    void SetUp() override {
        ReplayTest::SetUp();
        NewAnimationHeader("OUTLINE");
        EnterReplayMode();
    }

    void ExpectSameAsTheTable(const std::vector<Outline>& outlines) {
        const Fills table = FillAll(outlines, false);
        const Fills sweep = FillAll(outlines, true);
        EXPECT_EQ(FirstDifference(sweep, table), "");
        // No blank pages compared: something was drawn.
        EXPECT_NE(std::count(table.page.begin(), table.page.end(), 0), int(table.page.size()));
    }
};

TEST_F(OutlineTest, EveryKindOfOutlineFillsAsThroughTheCrossingTable) {
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.what);
        Random random(31337);
        std::vector<Outline> outlines;
        for (int i = 0; i < 400; ++i) outlines.push_back(kind.make(random));
        ExpectSameAsTheTable(outlines);
    }
}

TEST_F(OutlineTest, MoreCrossingsThanATableRowAndMoreEdgesThanTheSweepKeep) {
    // Zigzags: n - 2 slanted edges cross the middle rows; 70 of them are
    // more than a table row holds, 300 points more than the sweep keeps
    // (it falls back to the table). Each over a zigzag of 20 for contrast.
    std::vector<Outline> outlines;
    for (int n : {20, 66, 67, 72, 300, 20}) {
        Outline points;
        for (int i = 0; i < n - 1; ++i)
            points.push_back({int16_t(2 + (316 * i) / (n - 1)), int16_t(i % 2 == 0 ? 20 : 180)});
        points.push_back({int16_t(318), int16_t(20)});
        outlines.push_back(points);
    }
    ExpectSameAsTheTable(outlines);
}

}  // namespace
