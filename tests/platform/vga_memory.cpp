// CPU access to video memory: the write modes, latches, set/reset, bit
// mask, logical functions, map mask, read modes, block stores, and the
// chained and unchained addressing of the 256-colour mode.
#include <random>
#include <vector>

#include "platform/vga.h"
#include "tests/platform/vga_support.h"

namespace {

using namespace vga_test;

struct WriteCase {
    const char* name;
    uint8_t writeMode, setReset, enableSetReset, function, rotate, bitMask, mapMask;
    uint8_t value;
    uint8_t expected[4];
};

// Latches hold {0F, F0, 55, AA} (loaded from offset 100h); the target
// offset 200h holds {11, 22, 33, 44} beforehand.
const WriteCase kWriteCases[] = {
    {"mode0 plain", 0, 0, 0, 0, 0, 0xFF, 0x0F, 0x3C, {0x3C, 0x3C, 0x3C, 0x3C}},
    {"mode0 map mask 5", 0, 0, 0, 0, 0, 0xFF, 0x05, 0x3C, {0x3C, 0x22, 0x3C, 0x44}},
    {"mode0 set/reset planes 0-1", 0, 0x01, 0x03, 0, 0, 0xFF, 0x0F, 0x3C, {0xFF, 0x00, 0x3C, 0x3C}},
    {"mode0 bit mask F0", 0, 0, 0, 0, 0, 0xF0, 0x0F, 0x3C, {0x3F, 0x30, 0x35, 0x3A}},
    {"mode0 and", 0, 0, 0, 1, 0, 0xFF, 0x0F, 0x3C, {0x0C, 0x30, 0x14, 0x28}},
    {"mode0 or", 0, 0, 0, 2, 0, 0xFF, 0x0F, 0x3C, {0x3F, 0xFC, 0x7D, 0xBE}},
    {"mode0 xor", 0, 0, 0, 3, 0, 0xFF, 0x0F, 0x3C, {0x33, 0xCC, 0x69, 0x96}},
    {"mode0 rotate 4", 0, 0, 0, 0, 4, 0xFF, 0x0F, 0x3C, {0xC3, 0xC3, 0xC3, 0xC3}},
    {"mode0 set/reset xor under mask", 0, 0x0F, 0x0F, 3, 0, 0x0F, 0x0F, 0x00, {0x00, 0xFF, 0x5A, 0xA5}},
    {"mode1 copies latches", 1, 0, 0, 0, 0, 0x00, 0x0F, 0x99, {0x0F, 0xF0, 0x55, 0xAA}},
    {"mode1 map mask 2", 1, 0, 0, 0, 0, 0xFF, 0x02, 0x99, {0x11, 0xF0, 0x33, 0x44}},
    {"mode2 colour 5 mask 81", 2, 0, 0, 0, 0, 0x81, 0x0F, 0x05, {0x8F, 0x70, 0xD5, 0x2A}},
    {"mode2 colour 9 or", 2, 0, 0, 2, 0, 0xFF, 0x0F, 0x09, {0xFF, 0xF0, 0x55, 0xFF}},
    {"mode3 colour 12 mask F0 data 3C", 3, 0x0C, 0, 0, 0, 0xF0, 0x0F, 0x3C, {0x0F, 0xC0, 0x75, 0xBA}},
};

class WriteModes : public Vga16, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(WriteModes, StoreTheExpectedPlaneBytes) {
    const WriteCase& c = GetParam();
    StorePlanes(0x100, {0x0F, 0xF0, 0x55, 0xAA});
    StorePlanes(0x200, {0x11, 0x22, 0x33, 0x44});
    pc::VideoRead8(0x100);  // loads the latches

    Gc(0, c.setReset);
    Gc(1, c.enableSetReset);
    Gc(3, static_cast<uint8_t>((c.function << 3) | c.rotate));
    Gc(5, c.writeMode);
    Gc(8, c.bitMask);
    Seq(2, c.mapMask);
    pc::VideoWrite8(0x200, c.value);

    for (int p = 0; p < 4; ++p) EXPECT_EQ(pc::PlaneByte(p, 0x200), c.expected[p]) << "plane " << p;
    // The latch source is untouched.
    EXPECT_EQ(pc::PlaneByte(0, 0x100), 0x0F);
}

std::string CaseName(const ::testing::TestParamInfo<WriteCase>& c) {
    std::string name = c.param.name;
    for (char& ch : name)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Vga, WriteModes, ::testing::ValuesIn(kWriteCases), CaseName);

using Reads = Vga16;

TEST_F(Reads, ReadMapSelectPicksThePlaneAndColourCompareMatchesAllPlanes) {
    StorePlanes(0x10, {0x0F, 0xF0, 0x55, 0xAA});
    const uint8_t stored[4] = {0x0F, 0xF0, 0x55, 0xAA};
    for (uint8_t p = 0; p < 4; ++p) {
        Gc(4, p);
        EXPECT_EQ(pc::VideoRead8(0x10), stored[p]);
    }
    // Read mode 1: bit set where the pixel's colour equals the compare
    // colour. Pixels of the byte, left to right: 10,6,10,6,9,5,9,5.
    Gc(5, 0x08);
    Gc(2, 5);
    EXPECT_EQ(pc::VideoRead8(0x10), 0x05);
    Gc(2, 10);
    EXPECT_EQ(pc::VideoRead8(0x10), 0xA0);
    // Planes left out of "colour don't care" are ignored: only plane 0.
    Gc(7, 0x01);
    Gc(2, 1);
    EXPECT_EQ(pc::VideoRead8(0x10), 0x0F);
}

TEST_F(Reads, WordAndDoubleWordStoresAreConsecutiveBytes) {
    pc::VideoWrite16(0x30, 0xBEEF);
    pc::VideoWrite32(0x40, 0x12345678);
    for (int p = 0; p < 4; ++p) {
        EXPECT_EQ(pc::PlaneByte(p, 0x30), 0xEF);
        EXPECT_EQ(pc::PlaneByte(p, 0x31), 0xBE);
        EXPECT_EQ(pc::PlaneByte(p, 0x40), 0x78);
        EXPECT_EQ(pc::PlaneByte(p, 0x43), 0x12);
    }
}

// The block store must give exactly what the same number of single 32-bit
// stores give, for any register state, chained or not.
TEST(VgaBlockStore, EqualsRepeatedDoubleWordStores) {
    std::mt19937 random(1234);
    auto byte = [&] { return static_cast<uint8_t>(random() & 0xFF); };
    for (int round = 0; round < 60; ++round) {
        const bool chained = round % 3 == 2;
        const uint32_t offset = (round % 5 == 0) ? 65536 - 40 : random() % 60000;  // some wrap the window
        const uint32_t count = 1 + random() % 300;
        const uint32_t value = static_cast<uint32_t>(random());
        const uint8_t setReset = byte(), enable = byte(), rotateFunction = byte(), mode = byte() & 3, mask = byte();
        const uint8_t mapMask = byte() & 0x0F;

        std::vector<uint8_t> result[2];
        for (int pass = 0; pass < 2; ++pass) {
            pc::StartHeadless();
            pc::BiosSetVideoMode(chained ? 0x13 : 0x10);
            // A varied background, and latches loaded from it.
            std::mt19937 fill(99);
            for (int p = 0; p < 4; ++p) {
                Seq(2, static_cast<uint8_t>(1 << p));
                if (!chained)
                    for (uint32_t a = 0; a < 65536; a += 7) pc::VideoWrite8(a, static_cast<uint8_t>(fill()));
            }
            if (chained)
                for (uint32_t a = 0; a < 65536; a += 3) {
                    Seq(2, 0x0F);
                    pc::VideoWrite8(a, static_cast<uint8_t>(fill()));
                }
            pc::VideoRead8(0x1234);
            Gc(0, setReset);
            Gc(1, enable);
            Gc(3, rotateFunction);
            Gc(5, mode | (chained ? 0x40 : 0));
            Gc(8, mask);
            Seq(2, mapMask);
            if (pass == 0) {
                pc::VideoFill32(offset, value, count);
            } else {
                for (uint32_t i = 0; i < count; ++i) pc::VideoWrite32(offset + 4 * i, value);
            }
            for (int p = 0; p < 4; ++p)
                for (uint32_t a = 0; a < 65536; ++a) result[pass].push_back(pc::PlaneByte(p, a));
        }
        ASSERT_TRUE(result[0] == result[1]) << "round " << round << " mode " << int(mode) << " chained " << chained;
    }
}

TEST_F(Reads, ClearingWithSetResetZeroesOnlyTheBlock) {
    // What the toolkit does to clear the drawing area: write mode 2,
    // set/reset on all planes with value 0, full bit mask and map mask.
    for (uint32_t a = 7000; a < 40000; ++a) pc::VideoWrite8(a, 0xA5);
    Gc(5, 2);
    Gc(1, 0x0F);
    Gc(0, 0x00);
    Gc(8, 0xFF);
    Seq(2, 0x0F);
    pc::VideoFill32(7360, 0, 31040 / 4);
    Gc(1, 0);
    Gc(5, 0);
    for (int p = 0; p < 4; ++p) {
        EXPECT_EQ(pc::PlaneByte(p, 7359), 0xA5);
        EXPECT_EQ(pc::PlaneByte(p, 7360), 0x00);
        EXPECT_EQ(pc::PlaneByte(p, 7360 + 31039), 0x00);
        EXPECT_EQ(pc::PlaneByte(p, 7360 + 31040), 0xA5);
    }
}

class Mode13 : public ::testing::Test {
protected:
    void SetUp() override {
        pc::StartHeadless();
        pc::BiosSetVideoMode(0x13);
    }
};

TEST_F(Mode13, ChainedAddressingSpreadsBytesOverThePlanes) {
    EXPECT_EQ(pc::ScreenWidth(), 320);
    EXPECT_EQ(pc::ScreenHeight(), 200);
    for (uint32_t a : {0u, 1u, 2u, 3u, 4u, 321u, 63999u}) pc::VideoWrite8(a, static_cast<uint8_t>(a % 250 + 1));
    for (uint32_t a : {0u, 1u, 2u, 3u, 4u, 321u, 63999u}) {
        EXPECT_EQ(pc::PlaneByte(static_cast<int>(a & 3), a >> 2), a % 250 + 1) << a;
        EXPECT_EQ(pc::ScreenPixel(static_cast<int>(a % 320), static_cast<int>(a / 320)), a % 250 + 1) << a;
        EXPECT_EQ(pc::VideoRead8(a), a % 250 + 1) << a;
    }
    // A chained write touches one plane only: offset 4 went to plane 0.
    for (int p = 1; p < 4; ++p) EXPECT_EQ(pc::PlaneByte(p, 1), 0);
}

TEST_F(Mode13, UnchainedWritesGoToTheMapMaskPlanesAndPagesFollowTheStartAddress) {
    Unchain();
    EXPECT_EQ(pc::SequencerRegister(4) & 0x0C, 0x04);
    // Page at 4000h: pixel (5, 3) is plane 1, byte 4000h + 3 * 80 + 1.
    Seq(2, 0x02);
    pc::VideoWrite8(0x4000 + 3 * 80 + 1, 77);
    EXPECT_EQ(pc::PlaneByte(1, 0x4000 + 241), 77);
    EXPECT_EQ(pc::PlaneByte(0, 0x4000 + 241), 0);
    // All planes at once: four neighbouring pixels.
    Seq(2, 0x0F);
    pc::VideoWrite8(0x4000 + 10, 9);

    // Not shown before the start address takes effect at a retrace.
    Crtc(0x0C, 0x40);
    Crtc(0x0D, 0x00);
    EXPECT_EQ(pc::ScreenPixel(5, 3), 0);
    EXPECT_EQ(pc::LatchedDisplayStart(), 0);
    NextRetrace();
    EXPECT_EQ(pc::LatchedDisplayStart(), 0x4000);
    EXPECT_EQ(pc::ScreenPixel(5, 3), 77);
    for (int x = 40; x < 44; ++x) EXPECT_EQ(pc::ScreenPixel(x, 0), 9);
    EXPECT_EQ(pc::ScreenPixel(44, 0), 0);
    const std::vector<uint8_t> picture = pc::ScreenIndices();
    EXPECT_EQ(picture[3 * 320 + 5], 77);
}

}  // namespace
