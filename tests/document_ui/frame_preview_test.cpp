// The frame preview: what it clears, the painter's order, the mapping of
// points to the screen, and far-off points drawn where the mapping puts
// them.
#include <gtest/gtest.h>

#include "document_ui/frame_preview.h"
#include "gui/screen.h"
#include "platform/graph.h"
#include "platform/vga.h"
#include "support/fresh_start.h"
#include "support/paths.h"
#include "support/raster_reference.h"
#include "support/test_animation.h"

namespace {

class FramePreviewTest : public FreshTest {
protected:
    void SetUp() override {
        FreshTest::SetUp();
        InitScreen();
        // Something on the whole screen that the preview must clear below
        // row 92 and keep above it.
        gfx::SetFillStyle(1, 4);
        gfx::Bar(0, 0, 639, 349);
    }
    static int CountColour(uint8_t colour, int top = PreviewTop) {
        int n = 0;
        for (int y = top; y < 350; ++y)
            for (int x = 0; x < 640; ++x) n += pc::ScreenPixel(x, y) == colour;
        return n;
    }
};

// A square of side 2s (in units) centred at (cx, cy).
Shape Square(int16_t cx, int16_t cy, int16_t s, uint8_t colour, int16_t z, uint8_t visible = 1) {
    Shape f;
    f.points = {{int16_t(cx - s), int16_t(cy - s)}, {int16_t(cx + s), int16_t(cy - s)},
                {int16_t(cx + s), int16_t(cy + s)}, {int16_t(cx - s), int16_t(cy + s)}};
    f.editorColor = colour;
    f.z = z;
    f.visible = visible;
    return f;
}

TEST_F(FramePreviewTest, EmptyPreviewsClearTheAreaOnly) {
    struct Case {
        const char* name;
        bool build;
        std::vector<Shape> faces;
    };
    const std::vector<Case> cases = {
        {"nothing loaded", false, {}},
        {"only the root", true, {}},
        {"only a hidden face", true, {Square(0, 0, 20, 14, 0, 0)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gfx::SetFillStyle(1, 4);
        gfx::Bar(0, 0, 639, 349);
        if (c.build) LoadTestAnimation(ShapesAnim(c.faces)); else FreeAnimation();
        DrawFramePreview(CurrentFrame);
        EXPECT_EQ(CountColour(0), 640 * (350 - PreviewTop));
        EXPECT_EQ(pc::ScreenPixel(5, 91), 4);
        EXPECT_EQ(pc::ScreenPixel(600, 0), 4);
    }
}

TEST_F(FramePreviewTest, DeeperFacesArePaintedFirst) {
    struct Case {
        const char* name;
        int16_t zFirst, zSecond;
        uint8_t onTop;
    };
    // Face 2 is colour 14, face 3 colour 10; they overlap around (0, 0).
    const std::vector<Case> cases = {
        {"Z 5 then Z 2: the nearer second covers", 5, 2, 10},
        {"Z 2 then Z 5: the nearer first covers", 2, 5, 14},
        {"equal Z: the higher index covers", 3, 3, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadTestAnimation(ShapesAnim({Square(-5, 0, 10, 14, c.zFirst), Square(5, 0, 10, 10, c.zSecond)}));
        DrawFramePreview(CurrentFrame);
        EXPECT_EQ(pc::ScreenPixel(320, 217), c.onTop);
        EXPECT_EQ(pc::ScreenPixel(320 - 24, 217), 14);
        EXPECT_EQ(pc::ScreenPixel(320 + 24, 217), 10);
        EXPECT_EQ(pc::ScreenPixel(5, 91), 4);
    }
    pc::SaveScreenPng(OutputPath("frame_preview.png"));
}

TEST_F(FramePreviewTest, PointsMapToTwoPixelsPerUnit) {
    // A thin triangle with corners at (0, 0) and (-160, -62).
    LoadTestAnimation(ShapesAnim({Shape{{{0, 0}, {-160, -62}, {-160, 0}}, 9, 1, 0, 1}}));
    DrawFramePreview(CurrentFrame);
    EXPECT_EQ(pc::ScreenPixel(320, 217), 9);
    EXPECT_EQ(pc::ScreenPixel(0, 93), 9);
    EXPECT_EQ(pc::ScreenPixel(0, 217), 9);
    EXPECT_EQ(pc::ScreenPixel(321, 217), 0);
    EXPECT_EQ(pc::ScreenPixel(0, 91), 4);   // above the preview: clipped
}

TEST_F(FramePreviewTest, FarOffPointsKeepTheirSlopes) {
    // Faces reaching the ends of the 16-bit range, drawn as the plain
    // mapping (column 320 + 2 X, row 217 + 2 Y) puts them: the preview
    // area shows exactly the picture of that geometry.
    struct Case {
        const char* name;
        std::vector<Coord> points;
    };
    const std::vector<Case> cases = {
        {"a corner at (32767, 32767)", {{0, -40}, {32767, 32767}, {-20, 32767}}},
        {"a long shallow edge", {{-32768, 10}, {32767, 40}, {32767, 60}, {-32768, 20}}},
        {"a long steep edge", {{-5, -32768}, {15, 32767}, {-60, 32767}}},
        {"corners far off on every side", {{-32768, -32768}, {32767, -20000}, {30000, 32767}, {-32768, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadTestAnimation(ShapesAnim({Shape{c.points, 11, 1, 0, 1}}));
        DrawFramePreview(CurrentFrame);
        std::vector<raster_ref::Corner> mapped;
        for (const Coord& p : c.points) mapped.push_back({320 + 2 * int64_t(p.X), 217 + 2 * int64_t(p.Y)});
        const raster_ref::Clip area = {0, PreviewTop, 639, 349};
        raster_ref::Pixels expected = raster_ref::Fill(mapped, area);
        const raster_ref::Pixels outline = raster_ref::Outline(mapped, area);
        expected.insert(outline.begin(), outline.end());
        ASSERT_FALSE(expected.empty());
        raster_ref::Pixels drawn;
        for (int y = PreviewTop; y < 350; ++y)
            for (int x = 0; x < 640; ++x) {
                const uint8_t pixel = pc::ScreenPixel(x, y);
                ASSERT_TRUE(pixel == 0 || pixel == 11) << x << "," << y;
                if (pixel == 11) drawn.insert({x, y});
            }
        EXPECT_EQ(drawn, expected);
        EXPECT_EQ(pc::ScreenPixel(5, 91), 4);  // above the area: untouched
        if (&c == &cases[0]) pc::SaveScreenPng(OutputPath("frame_preview_far.png"));
    }
}

}  // namespace
