// Viewports, the palette fix and the direct VGA helpers.
#include <gtest/gtest.h>

#include "gui/screen.h"
#include "gui/vga_helpers.h"
#include "platform/graph.h"
#include "platform/machine.h"
#include "platform/vga.h"
#include "screen_fixture.h"

namespace {

using VgaHelpersTest = ScreenTest;

TEST_F(VgaHelpersTest, ClearDrawAreaZeroesFromRow92Down) {
    // ClearDrawArea must clear whichever write mode it finds selected. In mode 2 the VGA takes the
    // written byte as a colour and not as eight pixels.
    for (uint8_t writeMode : {0, 2}) {
        SCOPED_TRACE("write mode " + std::to_string(writeMode));
        // Colour 13 is binary 1101, so planes 0, 2 and 3 hold ones and plane 1 holds zeros. The
        // check of row 91 below relies on this pattern.
        PaintRect(0, 0, 639, 349, 13);
        SetPlaneWriteMode(writeMode);
        ClearDrawArea();
        SetPlaneWriteMode(0);
        EXPECT_EQ(CountColour(0, 0, 639, 91, 13), 640 * 92);
        // Rows 92 to 349 are 258 rows.
        EXPECT_EQ(CountColour(0, 92, 639, 349, 0), 640 * 258);
        // The block runs on past the visible rows to row 479.
        for (int plane = 0; plane < 4; ++plane) {
            // A row takes 80 bytes per plane, so 479 * 80 + 79 = 38399 is the last byte of row
            // 479, and 91 * 80 + 79 the last byte before the cleared block.
            EXPECT_EQ(pc::PlaneByte(plane, 479 * 80 + 79), 0);
            EXPECT_EQ(pc::PlaneByte(plane, 91 * 80 + 79), (13 >> plane) & 1 ? 0xFF : 0x00);
        }
        // Set/reset is off again, so ordinary drawing keeps its colours.
        EXPECT_EQ(pc::GraphicsRegister(1), 0);
        PaintRect(10, 200, 20, 210, 6);
        EXPECT_EQ(CountColour(10, 200, 20, 210, 6), 121);
    }
}

TEST_F(VgaHelpersTest, SetPlaneWriteModeChangesOnlyTheModeBits) {
    for (uint8_t mode = 0; mode < 4; ++mode) {
        // 0x13 and 0x7B start with both mode bits set, so the function has to clear bits as well
        // as set them. For example 0x7B with mode 2 becomes 0x78 | 2 = 0x7A.
        for (uint8_t before : {0x00, 0x08, 0x13, 0x7B}) {
            // Port 0x3CE selects graphics register 5, the mode register, and 0x3CF writes it.
            pc::PortOut(0x3CE, 5);
            pc::PortOut(0x3CF, before);
            SetPlaneWriteMode(mode);
            EXPECT_EQ(pc::GraphicsRegister(5), (before & 0xFC) | mode)
                << "mode " << int(mode) << " before " << int(before);
        }
    }
    SetPlaneWriteMode(0);
    pc::PortOut(0x3CE, 5);
    pc::PortOut(0x3CF, 0);
}

TEST_F(VgaHelpersTest, FixPaletteRestoresTheTwoGreys) {
    struct Case {
        uint8_t r7, g7, b7;
        uint8_t r59, g59, b59;
    } cases[] = {
        {42, 42, 42, 41, 41, 41},
        {30, 20, 10, 29, 19, 9},
        {0, 1, 63, 0, 0, 62},  // a level of 0 stays 0
    };
    for (const Case& c : cases) {
        // Wrong values go into both registers first, so a register that FixPalette leaves alone is
        // noticed.
        pc::BiosSetDacRegister(3, 1, 2, 3);
        pc::BiosSetDacRegister(59, 1, 2, 3);
        // Register 59 is derived from register 7 at the time of the call, so this must come before
        // FixPalette.
        pc::BiosSetDacRegister(7, c.r7, c.g7, c.b7);
        FixPalette();
        uint8_t r, g, b;
        pc::DacRegister(3, r, g, b);
        EXPECT_EQ(r, 28);
        EXPECT_EQ(g, 28);
        EXPECT_EQ(b, 28);
        pc::DacRegister(59, r, g, b);
        EXPECT_EQ(r, c.r59);
        EXPECT_EQ(g, c.g59);
        EXPECT_EQ(b, c.b59);
    }
}

// The drawing area has its origin at screen row 92, so its (0, 0) is screen pixel (0, 92).
TEST_F(VgaHelpersTest, ViewportsOfTheDrawingArea) {
    SetDrawViewport();
    gfx::PutPixel(0, 0, 12);
    PaintRect(600, -20, 700, 10, 5);  // clipped at the top and the right
    SetFullViewport();
    EXPECT_EQ(pc::ScreenPixel(0, 92), 12);
    EXPECT_EQ(pc::ScreenPixel(0, 0), 0);
    EXPECT_EQ(CountColour(0, 0, 639, 91, 5), 0);
    // The rectangle keeps columns 600 to 639 and rows 0 to 10 of the viewport, which is 40 x 11
    // pixels at screen rows 92 to 102.
    EXPECT_EQ(CountColour(600, 92, 639, 102, 5), 40 * 11);
    // Shows that the origin is back at the screen corner and that drawing above row 92 is possible
    // again.
    gfx::PutPixel(1, 1, 12);
    EXPECT_EQ(pc::ScreenPixel(1, 1), 12);
}

}  // namespace
