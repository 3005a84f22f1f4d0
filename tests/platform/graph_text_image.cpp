// The graphics library's text and font, saved screen rectangles, and a
// picture of the whole font for the eye.
#include <cstring>
#include <set>
#include <string>

#include "platform/mouse.h"
#include "platform/png.h"
#include "support/paths.h"
#include "tests/platform/graph_support.h"

namespace {

using namespace graph_test;

// Counts the set bits in the glyph's eight row bytes. Only the total matters here, so the bits are
// taken from the low end, whereas Weigh has to go by column.
int GlyphPixels(uint8_t ch) {
    int count = 0;
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col) count += (gfx::FontGlyph(ch)[row] >> col) & 1;
    return count;
}

TEST(Font, PrintableGlyphsAreDistinctAndSitAboveTheDescenderRow) {
    std::set<std::string> seen;
    for (int ch = 33; ch <= 126; ++ch) {
        const uint8_t* glyph = gfx::FontGlyph(static_cast<uint8_t>(ch));
        EXPECT_GT(GlyphPixels(static_cast<uint8_t>(ch)), 2) << char(ch);
        // The length of 8 is given explicitly because a glyph may hold zero rows, which would
        // otherwise end the string early. insert() reports false in .second when an earlier code
        // had the same eight bytes.
        EXPECT_TRUE(seen.insert(std::string(reinterpret_cast<const char*>(glyph), 8)).second)
            << "glyph of '" << char(ch) << "' repeats another";
        // strchr also matches the terminating zero, but ch starts at 33, so only the listed
        // characters count as descenders.
        const bool descender = std::strchr("gjpqy,_", ch) != nullptr;
        if (!descender) {
            EXPECT_EQ(glyph[7], 0) << "'" << char(ch) << "' reaches the bottom row";
        }
    }
    EXPECT_EQ(GlyphPixels(' '), 0);
    // Capitals and digits stand on row 6.
    for (const char* p = "ABZ019"; *p; ++p) EXPECT_NE(gfx::FontGlyph(static_cast<uint8_t>(*p))[6], 0) << *p;
    // The underscore is the bottom row alone.
    const uint8_t* underscore = gfx::FontGlyph('_');
    for (int row = 0; row < 7; ++row) EXPECT_EQ(underscore[row], 0);
    EXPECT_EQ(underscore[7], 0xFF);
}

// Weight of the left half and the right half, and of the top and bottom.
struct Balance {
    int left = 0, right = 0, top = 0, bottom = 0;
};

// Bit 7 is the leftmost pixel, hence 0x80 >> col. Each set pixel counts once for a side and once
// for a half, so left + right equals top + bottom: a first row of 0xF0 adds 4 to left and 4 to
// top.
Balance Weigh(uint8_t ch) {
    Balance b;
    const uint8_t* glyph = gfx::FontGlyph(ch);
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col)
            if (glyph[row] & (0x80 >> col)) {
                (col < 4 ? b.left : b.right)++;
                (row < 4 ? b.top : b.bottom)++;
            }
    return b;
}

TEST(Font, SymbolsPointTheRightWay) {
    // A right-pointing triangle is heavier on its base, the left side.
    EXPECT_GT(Weigh(16).left, Weigh(16).right);
    // The same rule turned round: 17 has its base on the right and 31 has it at the top.
    EXPECT_GT(Weigh(17).right, Weigh(17).left);
    EXPECT_GT(Weigh(31).top, Weigh(31).bottom);
    EXPECT_GT(GlyphPixels(251), 5);
    // The small square: a solid block of whole rows.
    int rows = 0;
    // Blank rows are skipped and each remaining row must equal row 2, so row 2 itself has to be
    // part of the block.
    for (int row = 0; row < 8; ++row) {
        const uint8_t bits = gfx::FontGlyph(254)[row];
        if (!bits) continue;
        ++rows;
        EXPECT_EQ(bits, gfx::FontGlyph(254)[2]);
    }
    EXPECT_GE(rows, 3);
    EXPECT_LE(rows, 6);
}

TEST_F(Graph, TextDrawsOnlyTheGlyphPixelsInTheCurrentColour) {
    gfx::SetFillStyle(1, 2);
    // A coloured ground under both character cells (x 10 to 25, y 10 to 17) shows whether text
    // leaves the unset pixels alone; on black, cells painted with a black background would pass
    // unnoticed.
    gfx::Bar(0, 0, 100, 30);
    gfx::SetColour(14);
    gfx::OutText(10, 10, "A_");
    const uint8_t* a = gfx::FontGlyph('A');
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col) {
            const bool set = a[row] & (0x80 >> col);
            EXPECT_EQ(pc::ScreenPixel(10 + col, 10 + row), set ? 14 : 2) << row << "," << col;
        }
    // The underscore fills the second cell's bottom row, nothing above.
    for (int col = 0; col < 8; ++col) EXPECT_EQ(pc::ScreenPixel(18 + col, 17), 14);
    for (int row = 0; row < 7; ++row) EXPECT_EQ(pc::ScreenPixel(20, 10 + row), 2);
    // One pixel right of and below the last cell, which ends at (25, 17).
    EXPECT_EQ(pc::ScreenPixel(26, 18), 2);

    gfx::SetTextStyle(0, 0, 1);
    EXPECT_EQ(gfx::TextWidth("abc"), 24);
    EXPECT_EQ(gfx::TextWidth(""), 0);
    EXPECT_EQ(gfx::TextHeight("abc"), 8);
}

TEST_F(Graph, TextIsClippedToTheViewport) {
    // The right edge at 13 cuts through the second cell (8 to 15) and leaves the third, from 16,
    // wholly outside. The check at x = 8 shows that a partly visible character is still drawn.
    gfx::SetViewport(0, 0, 13, 349, true);
    gfx::OutText(0, 0, "MMM");
    for (const auto& [x, y] : PixelsNot(0)) ASSERT_LE(x, 13);
    EXPECT_EQ(pc::ScreenPixel(8, 0), 15);  // the second M's stem
}

// A test picture: a few shapes at the top and the whole font below.
void DrawFontSheet() {
    gfx::SetFillStyle(1, 1);
    gfx::Bar(0, 0, 639, 349);
    gfx::SetColour(15);
    gfx::OutText(8, 6, "The quick brown fox jumps over the lazy dog. 0123456789");
    gfx::OutText(8, 18, "THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG! (#$%&*+-/:;<=>?@)");
    gfx::OutText(8, 30, "[\\]^_`{|}~ \"quotes\" 'apostrophe' g j p q y _Hot key_");
    // Swatches are 21 pixels wide at a step of 24, leaving 3 pixels of ground between them.
    for (int i = 0; i < 16; ++i) {
        gfx::SetFillStyle(1, static_cast<uint8_t>(i));
        gfx::Bar(static_cast<int16_t>(8 + i * 24), 44, static_cast<int16_t>(28 + i * 24), 60);
    }
    gfx::SetColour(14);
    gfx::Arc(440, 60, 40, 200, 14);
    // The two arcs complete one circle in two colours: 400 degrees is 40 past the full turn, where
    // the first arc began.
    gfx::SetColour(8);
    gfx::Arc(440, 60, 200, 400, 14);
    gfx::SetColour(12);
    gfx::SetLineStyle(1, 0, 1);
    gfx::Line(470, 46, 630, 74);
    // Back to solid, so that the star's outline is not dotted.
    gfx::SetLineStyle(0, 0, 1);
    // The edges cross, so the middle is enclosed twice, which even-odd filling leaves out.
    const gfx::Point star[] = {{500, 80}, {520, 40}, {540, 80}, {490, 55}, {550, 55}};
    gfx::SetFillStyle(1, 13);
    gfx::SetColour(15);
    gfx::FillPoly(5, star);
    // All 256 codes, 32 a row, each at size 1 and below it at size 2.
    gfx::SetColour(15);
    for (int code = 0; code < 256; ++code) {
        // Code 255 is column 31, row 7: x = 8 + 31 * 19 = 597 and y = 96 + 7 * 30 = 306, so the
        // sheet stays on the 640 x 350 screen.
        const int x = 8 + (code % 32) * 19, y = 96 + (code / 32) * 30;
        // Built by count, so code 0 gives a string of one character instead of an empty one.
        const std::string text(1, static_cast<char>(code));
        gfx::OutText(static_cast<int16_t>(x), static_cast<int16_t>(y), text);
        gfx::SetTextStyle(0, 0, 2);
        gfx::OutText(static_cast<int16_t>(x), static_cast<int16_t>(y + 10), text);
        // The next code's first copy relies on size 1 being restored.
        gfx::SetTextStyle(0, 0, 1);
    }
}

TEST_F(Graph, FontSheetPictureIsSavedAndReadsBack) {
    DrawFontSheet();
    const std::string path = OutputPath("graph_font_sheet.png");
    ASSERT_TRUE(pc::SaveScreenPng(path));
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(pc::ReadPng(path, width, height, pixels));
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 350);
    // Compares with the live screen, so nothing may be drawn between saving and this check.
    EXPECT_TRUE(pixels == pc::ScreenRGB());
}

// Images: save, put back in copy, XOR and OR modes, clipped at the edges.
class Images : public Graph {
protected:
    // The base set-up must come first, as it opens the graphics mode that PutPixel draws in.
    void SetUp() override {
        Graph::SetUp();
        // A 5 x 3 pattern of all sixteen colours at (41, 20).
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x) gfx::PutPixel(static_cast<int16_t>(41 + x), static_cast<int16_t>(20 + y), static_cast<uint8_t>((y * 5 + x) % 16));
    }
    // Must stay the same formula as in SetUp. Values run from 0 at (0, 0) to 14 at (4, 2).
    static uint8_t Pattern(int x, int y) { return static_cast<uint8_t>((y * 5 + x) % 16); }
};

TEST_F(Images, CopyPutsTheSavedRectangleElsewhere) {
    const uint32_t size = gfx::ImageSize(41, 20, 45, 22);
    // Eight guard bytes behind the image reveal a write beyond the size that ImageSize promised.
    std::vector<uint8_t> buffer(size + 8, 0xEE);
    gfx::GetImage(45, 22, 41, 20, buffer.data());  // corners either way round
    for (size_t i = size; i < buffer.size(); ++i) ASSERT_EQ(buffer[i], 0xEE) << "written past ImageSize";

    gfx::SetFillStyle(1, 9);
    gfx::Bar(100, 100, 120, 120);
    // Column 103 is the last pixel of a screen byte, so the copy straddles two bytes, while the
    // source at 41 to 45 lay within one.
    gfx::PutImage(103, 101, buffer.data(), 0);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(pc::ScreenPixel(103 + x, 101 + y), Pattern(x, y));
    EXPECT_EQ(pc::ScreenPixel(102, 101), 9);
    EXPECT_EQ(pc::ScreenPixel(108, 101), 9);
    EXPECT_EQ(pc::ScreenPixel(103, 104), 9);
}

TEST_F(Images, XorTwiceRestoresAndOrCombines) {
    std::vector<uint8_t> buffer(gfx::ImageSize(41, 20, 45, 22));
    gfx::GetImage(41, 20, 45, 22, buffer.data());
    gfx::SetFillStyle(1, 10);
    gfx::Bar(200, 200, 210, 210);
    // For the pattern pixel of colour 3: 3 ^ 10 = 9, the second XOR gives 9 ^ 3 = 10 again, and OR
    // gives 3 | 10 = 11. The OR step needs the ground that the second XOR restored.
    gfx::PutImage(201, 201, buffer.data(), 1);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(pc::ScreenPixel(201 + x, 201 + y), Pattern(x, y) ^ 10);
    gfx::PutImage(201, 201, buffer.data(), 1);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(pc::ScreenPixel(201 + x, 201 + y), 10);
    gfx::PutImage(201, 201, buffer.data(), 2);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(pc::ScreenPixel(201 + x, 201 + y), Pattern(x, y) | 10);
}

TEST_F(Images, RelativeToTheViewportAndClippedAtTheScreen) {
    gfx::SetViewport(40, 20, 639, 349, true);
    std::vector<uint8_t> buffer(gfx::ImageSize(1, 0, 5, 2));
    // With the origin at (40, 20) this reads screen columns 41 to 45 and rows 20 to 22, the
    // pattern from SetUp.
    gfx::GetImage(1, 0, 5, 2, buffer.data());
    gfx::SetViewport(0, 0, 639, 349, true);
    gfx::PutImage(637, 348, buffer.data(), 0);  // only 3 x 2 pixels land
    // Two columns and one row fall off the top left, so screen (0, 0) shows image pixel (2, 1),
    // colour 1 * 5 + 2 = 7.
    gfx::PutImage(-2, -1, buffer.data(), 0);
    EXPECT_EQ(pc::ScreenPixel(637, 348), Pattern(0, 0));
    EXPECT_EQ(pc::ScreenPixel(639, 349), Pattern(2, 1));
    EXPECT_EQ(pc::ScreenPixel(0, 0), Pattern(2, 1));
    EXPECT_EQ(pc::ScreenPixel(2, 1), Pattern(4, 2));
}

TEST_F(Images, MadeImagesPutTheirPixelsAndSavingNeverCapturesTheCursor) {
    const uint8_t pixels[2 * 3] = {1, 2, 3, 4, 5, 15};
    std::vector<uint8_t> buffer(gfx::ImageSize(0, 0, 2, 1));
    // Pixels are given row by row, one byte each, with width before height.
    gfx::MakeImage(3, 2, pixels, buffer.data());
    gfx::PutImage(300, 300, buffer.data(), 0);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(pc::ScreenPixel(300 + i % 3, 300 + i / 3), pixels[i]);

    int16_t buttons;
    pc::MouseReset(buttons);
    // Puts the pointer right over the image, so a capture that included it would differ.
    pc::MouseSetPosition(300, 300);
    pc::MouseShow();
    std::vector<uint8_t> saved(buffer.size());
    gfx::GetImage(300, 300, 302, 301, saved.data());
    // Compares whole buffers, so MakeImage and GetImage must also agree on the stored layout, not
    // just on the colours.
    EXPECT_EQ(saved, buffer);
}

}  // namespace
