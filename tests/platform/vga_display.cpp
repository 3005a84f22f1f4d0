// What the display shows: 16-colour pixels through the attribute palette
// and the DAC, the DAC ports and BIOS calls, mode sets, the display start
// latch and its flip observer, screen blanking, the mouse cursor overlay.
#include <vector>

#include "platform/internal.h"
#include "platform/mouse.h"
#include "platform/vga.h"
#include "tests/platform/vga_support.h"

namespace {

using namespace vga_test;

using Display16 = Vga16;

TEST_F(Display16, PixelsAreBitsOfThePlanesFromTheLeft) {
    EXPECT_EQ(pc::ScreenWidth(), 640);
    EXPECT_EQ(pc::ScreenHeight(), 350);
    // Byte 2 of row 5 covers x 16-23; set colour 6 at x 17 and 13 at x 23.
    const uint32_t at = 5 * 80 + 2;
    StorePlanes(at, {0x01, 0x40, 0x41, 0x01});
    EXPECT_EQ(pc::ScreenPixel(17, 5), 6);
    EXPECT_EQ(pc::ScreenPixel(23, 5), 13);
    EXPECT_EQ(pc::ScreenPixel(16, 5), 0);
    EXPECT_EQ(pc::ScreenPixel(17, 4), 0);
    EXPECT_EQ(pc::ScreenIndices()[5 * 640 + 23], 13);
    // Off-screen reads are 0.
    EXPECT_EQ(pc::ScreenPixel(640, 0), 0);
    EXPECT_EQ(pc::ScreenPixel(-1, 0), 0);
}

struct Rgb {
    uint8_t r, g, b;
};

TEST_F(Display16, DefaultColoursGoThroughTheAttributePaletteToTheEgaColours) {
    const uint8_t registers[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
    const Rgb colours[16] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
                             {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                             {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
    for (uint8_t c = 0; c < 16; ++c) {
        EXPECT_EQ(pc::DacIndexOf(c), registers[c]) << int(c);
        uint8_t r, g, b;
        pc::DacRegister(registers[c], r, g, b);
        EXPECT_EQ(r, colours[c].r) << int(c);
        EXPECT_EQ(g, colours[c].g) << int(c);
        EXPECT_EQ(b, colours[c].b) << int(c);
    }
    // Colour 6 on screen as 8-bit RGB.
    StorePlanes(0, {0x00, 0x80, 0x80, 0x00});
    EXPECT_EQ(pc::ScreenRGB()[0], 0xAA5500u);
}

TEST_F(Display16, AttributeRegistersAreWrittenThroughTheFlipFlop) {
    pc::PortIn(0x3DA);            // flip-flop to "index"
    pc::PortOut(0x3C0, 0x02);     // palette register 2
    pc::PortOut(0x3C0, 0x3F);
    pc::PortOut(0x3C0, 0x20);     // index again, display enabled
    EXPECT_EQ(pc::DacIndexOf(2), 0x3F);
    // A stray index write followed by a status read starts over.
    pc::PortOut(0x3C0, 0x05);
    pc::PortIn(0x3DA);
    pc::PortOut(0x3C0, 0x04);
    pc::PortOut(0x3C0, 0x10);
    EXPECT_EQ(pc::DacIndexOf(4), 0x10);
    EXPECT_EQ(pc::DacIndexOf(5), 5);
}

TEST_F(Display16, DacThroughPortsAndBios) {
    pc::PortOut(0x3C8, 200);
    for (uint8_t v : {10, 20, 30, 0x41, 0x42, 0xFF}) pc::PortOut(0x3C9, v);  // two registers, 6 bits kept
    uint8_t r, g, b;
    pc::BiosReadDacRegister(200, r, g, b);
    EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{10, 20, 30}));
    pc::BiosReadDacRegister(201, r, g, b);
    EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{1, 2, 63}));

    pc::BiosSetDacRegister(7, 1, 2, 3);
    pc::PortOut(0x3C7, 7);
    std::vector<int> read;
    for (int i = 0; i < 6; ++i) read.push_back(pc::PortIn(0x3C9));
    EXPECT_EQ(read, (std::vector<int>{1, 2, 3, 0, 0, 21}));  // then register 8

    const uint8_t block[6] = {5, 6, 7, 63, 62, 61};
    pc::BiosSetDacBlock(254, 3, block);  // the third would be register 256: ignored
    pc::BiosReadDacRegister(255, r, g, b);
    EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{63, 62, 61}));
    pc::BiosReadDacRegister(0, r, g, b);
    EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{0, 0, 0}));
}

TEST_F(Display16, ModeSetClearsMemoryResetsRegistersStartAndHidesTheCursor) {
    int16_t buttons;
    pc::MouseReset(buttons);
    pc::MouseShow();
    ASSERT_TRUE(pc::MouseCursorVisible());
    StorePlanes(100, {1, 2, 3, 4});
    Gc(5, 2);
    Gc(8, 0x0F);
    pc::BiosSetDacRegister(1, 9, 9, 9);
    Crtc(0x0C, 0x12);
    NextRetrace();
    ASSERT_EQ(pc::LatchedDisplayStart(), 0x1200);

    pc::BiosSetVideoMode(0x10);
    EXPECT_EQ(pc::BiosGetVideoMode(), 0x10);
    for (int p = 0; p < 4; ++p) EXPECT_EQ(pc::PlaneByte(p, 100), 0);
    EXPECT_EQ(pc::GraphicsRegister(5) & 3, 0);
    EXPECT_EQ(pc::GraphicsRegister(8), 0xFF);
    EXPECT_EQ(pc::SequencerRegister(2), 0x0F);
    EXPECT_EQ(pc::LatchedDisplayStart(), 0);
    EXPECT_EQ(pc::CrtcRegister(0x0C), 0);
    uint8_t r, g, b;
    pc::BiosReadDacRegister(1, r, g, b);
    EXPECT_EQ(b, 42);
    EXPECT_FALSE(pc::MouseCursorVisible());

    pc::BiosSetVideoMode(0x03);
    EXPECT_EQ(pc::BiosGetVideoMode(), 3);
    EXPECT_EQ(pc::ScreenWidth(), 640);
    EXPECT_EQ(pc::ScreenHeight(), 400);
    for (uint32_t c : pc::ScreenRGB()) ASSERT_EQ(c, 0u);

    pc::BiosSetVideoMode(0x13);
    EXPECT_EQ(pc::SequencerRegister(4) & 0x08, 0x08);  // chained
    pc::BiosReadDacRegister(15, r, g, b);
    EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{63, 63, 63}));
    pc::BiosReadDacRegister(6, r, g, b);
    EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{42, 21, 0}));
}

struct FlipLog {
    std::vector<std::pair<int64_t, uint16_t>> flips;
};

void RecordFlip(int64_t time, uint16_t start, void* context) {
    static_cast<FlipLog*>(context)->flips.push_back({time, start});
}

TEST_F(Display16, StartAddressTakesEffectAtTheNextRetraceAndReportsEachFlip) {
    FlipLog log;
    pc::SetFlipObserver(RecordFlip, &log);
    pc::AdvanceMs(1);  // out of the retrace at time 0

    // Two writes before a retrace: one flip, to the last value.
    Crtc(0x0C, 0x40);
    Crtc(0x0D, 0x00);
    Crtc(0x0C, 0x80);
    EXPECT_TRUE(pc::detail::VgaStartLatchPending());
    EXPECT_EQ(pc::LatchedDisplayStart(), 0);
    pc::WaitRetraceStart();
    ASSERT_EQ(log.flips.size(), 1u);
    EXPECT_EQ(log.flips[0].second, 0x8000);
    EXPECT_EQ(log.flips[0].first % pc::kRefreshClocks, 0);
    EXPECT_EQ(log.flips[0].first, pc::Now());

    // Writing the same value again is still a flip; no write, no flip.
    pc::WaitRetraceEnd();
    Crtc(0x0D, 0x00);
    pc::AdvanceMs(50);
    EXPECT_EQ(log.flips.size(), 2u);
    pc::AdvanceMs(50);
    EXPECT_EQ(log.flips.size(), 2u);
    pc::SetFlipObserver(nullptr, nullptr);
}

TEST_F(Display16, StartAddressShiftsThePicture) {
    // Colour 15 at the first pixel of row 10.
    StorePlanes(10 * 80, {0x80, 0x80, 0x80, 0x80});
    EXPECT_EQ(pc::ScreenPixel(0, 10), 15);
    Crtc(0x0C, 0);
    Crtc(0x0D, 80);  // one row further on
    NextRetrace();
    EXPECT_EQ(pc::ScreenPixel(0, 9), 15);
    EXPECT_EQ(pc::ScreenPixel(0, 10), 0);
}

TEST_F(Display16, ClockingModeBit5BlanksTheColoursButNotThePixels) {
    StorePlanes(0, {0xFF, 0xFF, 0xFF, 0xFF});
    Seq(1, 0x21);
    EXPECT_EQ(pc::ScreenRGB()[0], 0u);
    EXPECT_EQ(pc::ScreenPixel(0, 0), 15);
    Seq(1, 0x01);
    EXPECT_EQ(pc::ScreenRGB()[0], 0xFFFFFFu);
}

TEST_F(Display16, CursorIsDrawnOnlyIntoTheComposedPicture) {
    int16_t buttons;
    pc::MouseReset(buttons);
    pc::MouseSetPosition(100, 50);
    pc::MouseShow();
    // Fill the screen with colour 1 so the cursor's black and white show.
    Seq(2, 0x01);
    pc::VideoFill32(0, 0xFFFFFFFF, 80 * 350 / 4);
    Seq(2, 0x0F);
    const std::vector<uint32_t> plain = pc::ScreenRGB(false);
    const std::vector<uint32_t> with = pc::ScreenRGB(true);
    const uint32_t blue = 0x0000AA;
    EXPECT_EQ(plain[50 * 640 + 100], blue);
    EXPECT_EQ(with[50 * 640 + 100], 0x000000u);   // hot spot: outline
    EXPECT_EQ(with[55 * 640 + 102], 0xFFFFFFu);   // inside the arrow
    EXPECT_EQ(with[50 * 640 + 99], blue);         // left of the hot spot
    EXPECT_EQ(with[49 * 640 + 100], blue);        // above it
    EXPECT_EQ(pc::ScreenPixel(100, 50), 1);       // memory untouched

    pc::MouseHide();
    EXPECT_EQ(pc::ScreenRGB(true), plain);
}

TEST_F(Display16, GenerationCountsChanges) {
    uint64_t g = pc::DisplayGeneration();
    pc::VideoWrite8(0, 1);
    EXPECT_GT(pc::DisplayGeneration(), g);
    g = pc::DisplayGeneration();
    pc::BiosSetDacRegister(3, 1, 1, 1);
    EXPECT_GT(pc::DisplayGeneration(), g);
    g = pc::DisplayGeneration();
    pc::PortOut(0x3C8, 3);
    for (int i = 0; i < 3; ++i) pc::PortOut(0x3C9, 5);
    EXPECT_GT(pc::DisplayGeneration(), g);
    g = pc::DisplayGeneration();
    Crtc(0x0D, 1);
    NextRetrace();
    EXPECT_GT(pc::DisplayGeneration(), g);
    g = pc::DisplayGeneration();
    pc::PortIn(0x3DA);
    pc::VideoRead8(5);
    EXPECT_EQ(pc::DisplayGeneration(), g);
}

TEST(Display256, RowsComeFromThePlanesAtEveryStartAddressAlsoWhereTheyWrapAround) {
    // Unchained mode 13h: pixel (x, y) is plane x mod 4 at start + 80 y +
    // x div 4, the address taken modulo 64 KB. Every plane byte gets its
    // own value, then the picture is read at starts whose rows lie inside
    // the memory, end on its last address, or run over its end (mid-row and
    // on the last byte of a row).
    pc::StartHeadless();
    pc::BiosSetVideoMode(0x13);
    Unchain();
    auto value = [](int plane, uint32_t address) { return uint8_t(address * 7 + address / 256 + plane * 64); };
    for (int p = 0; p < 4; ++p) {
        Seq(2, uint8_t(1 << p));
        for (uint32_t a = 0; a < 65536; ++a) pc::VideoWrite8(a, value(p, a));
    }
    for (uint16_t start : {0x0000, 0x4000, 0xC180, 0xFFB0, 0xFFE0, 0xFFFF}) {
        SCOPED_TRACE(testing::Message() << "start " << start);
        Crtc(0x0C, uint8_t(start >> 8));
        Crtc(0x0D, uint8_t(start));
        NextRetrace();
        ASSERT_EQ(pc::LatchedDisplayStart(), start);
        const std::vector<uint8_t> picture = pc::ScreenIndices();
        const std::vector<uint32_t> rgb = pc::ScreenRGB();
        ASSERT_EQ(picture.size(), 320u * 200u);
        int bad = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x) {
                const uint8_t want = value(x & 3, (start + 80u * uint32_t(y) + uint32_t(x >> 2)) & 0xFFFF);
                const size_t i = size_t(y) * 320 + size_t(x);
                uint8_t r, g, b;
                pc::DacRegister(want, r, g, b);
                const uint32_t wantRgb = uint32_t(pc::DacLevelTo8(r)) << 16 | uint32_t(pc::DacLevelTo8(g)) << 8 |
                                         pc::DacLevelTo8(b);
                bad += picture[i] != want || pc::ScreenPixel(x, y) != want || rgb[i] != wantRgb;
            }
        EXPECT_EQ(bad, 0);
    }
}

TEST(VgaPorts, StatusRegisterFollowsTheRetraceAndUnknownPortsReadFF) {
    pc::StartHeadless();
    pc::BiosSetVideoMode(0x10);
    pc::WaitRetraceStart();
    EXPECT_EQ(pc::PortIn(0x3DA) & 0x08, 0x08);
    pc::WaitRetraceEnd();
    EXPECT_EQ(pc::PortIn(0x3DA) & 0x08, 0);
    EXPECT_EQ(pc::PortIn(0x3DF), 0xFF);
    // Index registers read back.
    pc::PortOut(0x3CE, 8);
    EXPECT_EQ(pc::PortIn(0x3CE), 8);
    EXPECT_EQ(pc::PortIn(0x3CF), 0xFF);
}

}  // namespace
