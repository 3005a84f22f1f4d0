// The shortcuts for plain stores and the span entry point, against the
// general per-byte write logic: whatever the register state, chained or
// not, the planes and the registers must end up exactly as a program
// storing byte by byte would leave them.
#include <random>
#include <string>
#include <vector>

#include "platform/vga.h"
#include "tests/platform/vga_support.h"

namespace {

using namespace vga_test;

struct RegisterState {
    const char* name;
    bool chained;
    uint8_t setReset, enableSetReset, rotateFunction, writeMode, bitMask;
};

// The first is what playback uses; each other one leaves the shortcuts for
// one reason.
const RegisterState kStates[] = {
    {"plain", false, 0x00, 0x00, 0x00, 0, 0xFF},
    {"chained", true, 0x00, 0x00, 0x00, 0, 0xFF},
    {"set reset on planes 0 and 2", false, 0x05, 0x05, 0x00, 0, 0xFF},
    {"set reset enabled for plane 3 only", false, 0x0F, 0x08, 0x00, 0, 0xFF},
    {"xor with the latches", false, 0x00, 0x00, 0x18, 0, 0xFF},
    {"and with the latches rotated by 3", false, 0x00, 0x00, 0x0B, 0, 0xFF},
    {"bit mask 5A", false, 0x00, 0x00, 0x00, 0, 0x5A},
    {"write mode 1", false, 0x00, 0x00, 0x00, 1, 0xFF},
    {"write mode 2", false, 0x00, 0x00, 0x00, 2, 0xFF},
    {"write mode 3", false, 0x09, 0x00, 0x00, 3, 0xFF},
};

// Mode 13h, unchained unless the state is chained, every plane byte set
// from a fixed sequence, the latches loaded, then the state's registers.
void StartMachine(const RegisterState& state, bool fastPaths) {
    pc::StartHeadless();
    pc::BiosSetVideoMode(0x13);
    Unchain();
    std::mt19937 background(7);
    for (int p = 0; p < 4; ++p) {
        Seq(2, static_cast<uint8_t>(1 << p));
        for (uint32_t a = 0; a < 65536; ++a) pc::VideoWrite8(a, static_cast<uint8_t>(background()));
    }
    if (state.chained) Seq(4, static_cast<uint8_t>(pc::SequencerRegister(4) | 0x08));
    pc::VideoRead8(0x1235);
    Gc(0, state.setReset);
    Gc(1, state.enableSetReset);
    Gc(3, state.rotateFunction);
    Gc(5, static_cast<uint8_t>((GcRead(5) & ~3) | state.writeMode));
    Gc(8, state.bitMask);
    Seq(2, 0x0F);
    pc::SetVideoFastPaths(fastPaths);
}

// Every plane byte, then the sequencer index and the map mask.
std::vector<uint8_t> Snapshot() {
    std::vector<uint8_t> out;
    out.reserve(4 * 65536 + 2);
    for (int p = 0; p < 4; ++p)
        for (uint32_t a = 0; a < 65536; ++a) out.push_back(pc::PlaneByte(p, a));
    out.push_back(pc::PortIn(0x3C4));
    out.push_back(pc::SequencerRegister(2));
    return out;
}

// Where two snapshots first differ, for the failure message.
std::string FirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (a[i] != b[i]) {
            if (i >= 4 * 65536) return i == 4 * 65536 ? "sequencer index" : "map mask";
            return "plane " + std::to_string(i / 65536) + " offset " + std::to_string(i % 65536) + ": " +
                   std::to_string(a[i]) + " instead of " + std::to_string(b[i]);
        }
    return a.size() == b.size() ? "none" : "size";
}

// A span as a program stores it: for each byte, the planes of its pixels
// into the map mask, then the byte.
void ProgramSpan(const pc::PixelSpan& span, uint8_t value) {
    for (uint32_t byte = span.x0 / 4; span.x0 < span.x1 && byte <= (span.x1 - 1u) / 4; ++byte) {
        uint8_t mask = 0;
        for (uint32_t x = std::max<uint32_t>(span.x0, 4 * byte); x < span.x1 && x < 4 * byte + 4; ++x)
            mask = static_cast<uint8_t>(mask | (1 << (x % 4)));
        Seq(2, mask);
        pc::VideoWrite8(span.rowOffset + byte, value);
    }
}

struct SpanBatch {
    std::vector<pc::PixelSpan> spans;
    uint8_t value;
};

// Every start within a byte with every length up to 40 pixels (one and two
// partial ends, spans inside one byte, either side of 32 pixels), random
// rows and spans of the three pages, empty and reversed spans, and spans
// at the end of the 64 KB window: one ends on its last byte, one wraps.
std::vector<SpanBatch> SpanBatches() {
    std::vector<SpanBatch> batches;
    std::mt19937 random(2024);
    SpanBatch every{{}, 0x3C};
    for (uint16_t start = 0; start < 4; ++start)
        for (uint16_t length = 0; length <= 40; ++length)
            every.spans.push_back(
                {0x4000u + 80u * (start * 41u + length) % 16000u, uint16_t(8 + start), uint16_t(8 + start + length)});
    batches.push_back(every);
    for (int b = 0; b < 12; ++b) {
        SpanBatch batch{{}, static_cast<uint8_t>(random())};
        for (int i = 0; i < 150; ++i) {
            const uint32_t row = 0x4000u * (random() % 3) + 80u * (random() % 200);
            const uint16_t x0 = static_cast<uint16_t>(random() % 320);
            const uint16_t length = static_cast<uint16_t>(i % 10 == 0 ? random() % 320 : random() % 48);
            batch.spans.push_back({row, x0, static_cast<uint16_t>(std::min(x0 + length, 320))});
        }
        batches.push_back(batch);
    }
    batches.push_back(
        {{{0x100, 40, 40}, {0x100, 50, 41}, {65536 - 20, 0, 80}, {65536 - 5, 1, 50}, {0x12345, 3, 70}}, 0xA7});
    return batches;
}

class FastPaths : public ::testing::TestWithParam<RegisterState> {};

TEST_P(FastPaths, SpansStoreWhatAProgramStoresByteByByte) {
    const RegisterState& state = GetParam();
    const std::vector<SpanBatch> batches = SpanBatches();

    StartMachine(state, false);
    for (const SpanBatch& batch : batches)
        for (const pc::PixelSpan& span : batch.spans) ProgramSpan(span, batch.value);
    const std::vector<uint8_t> program = Snapshot();

    for (bool fast : {true, false}) {
        StartMachine(state, fast);
        for (const SpanBatch& batch : batches)
            pc::VideoPixelSpans(batch.spans.data(), static_cast<uint32_t>(batch.spans.size()), batch.value);
        const std::vector<uint8_t> spans = Snapshot();
        EXPECT_TRUE(spans == program) << (fast ? "fast paths: " : "exact path: ") << FirstDifference(spans, program);
    }
}

TEST_P(FastPaths, StoresAndBlockStoresEqualTheGeneralWriteLogic) {
    // A random mix of 8-, 16- and 32-bit stores and block stores, under
    // every map mask, with the shortcuts and without.
    const RegisterState& state = GetParam();
    std::vector<uint8_t> result[2];
    for (int pass = 0; pass < 2; ++pass) {
        StartMachine(state, pass == 0);
        std::mt19937 random(55);
        for (int i = 0; i < 3000; ++i) {
            Seq(2, static_cast<uint8_t>(random() % 16));
            const uint32_t offset = i % 100 == 0 ? 65536 - random() % 8 : random() % 65536;
            const uint32_t value = static_cast<uint32_t>(random());
            switch (random() % 4) {
            case 0: pc::VideoWrite8(offset, static_cast<uint8_t>(value)); break;
            case 1: pc::VideoWrite16(offset, static_cast<uint16_t>(value)); break;
            case 2: pc::VideoWrite32(offset, value); break;
            default: pc::VideoFill32(offset, value, 1 + random() % 64); break;
            }
        }
        result[pass] = Snapshot();
    }
    EXPECT_TRUE(result[0] == result[1]) << FirstDifference(result[0], result[1]);
}

std::string StateName(const ::testing::TestParamInfo<RegisterState>& info) {
    std::string name = info.param.name;
    for (char& ch : name)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Vga, FastPaths, ::testing::ValuesIn(kStates), StateName);

// Reading a row gives each pixel's plane byte, also for rows that end on
// the window's last byte or wrap around it, and for empty spans.
TEST(VgaRowRead, EveryPixelIsItsPlaneByte) {
    StartMachine(kStates[0], true);
    for (const SpanBatch& batch : SpanBatches())
        for (const pc::PixelSpan& span : batch.spans) {
            std::vector<uint8_t> row(span.x1 > span.x0 ? span.x1 - span.x0 : 0, 0xEE);
            std::vector<uint8_t> expected;
            for (uint32_t x = span.x0; x < span.x1; ++x)
                expected.push_back(pc::PlaneByte(int(x % 4), (span.rowOffset + x / 4) & 0xFFFF));
            pc::ReadPixelRow(span.rowOffset, span.x0, span.x1, row.data());
            ASSERT_EQ(row, expected) << "row at " << span.rowOffset << ", pixels " << span.x0 << " to " << span.x1;
        }
}

TEST(VgaFastPathsSwitch, IsOnAfterEveryMachineStart) {
    pc::StartHeadless();
    EXPECT_TRUE(pc::VideoFastPaths());
    pc::SetVideoFastPaths(false);
    EXPECT_FALSE(pc::VideoFastPaths());
    pc::StartHeadless();
    EXPECT_TRUE(pc::VideoFastPaths());
}

}  // namespace
