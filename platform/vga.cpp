// The emulated VGA. Video memory is four 64 KB planes; the CPU reaches it
// through the graphics controller's write logic and the latches, the
// display reads it according to the mode and the latched start address.
#include "platform/vga.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/internal.h"
#include "platform/machine.h"

namespace pc {
namespace {

constexpr uint32_t kPlaneSize = 65536;
constexpr uint32_t kPlaneMask = kPlaneSize - 1;
// Room after each plane, never seen by the CPU or the display. The span
// stores read and write whole 8-byte words, which at the last offsets of a
// plane reach into it, and keep a scratch byte in it. Its odd size keeps
// the same offset in two planes from lying a multiple of 4 KB apart, which
// processors may take for a dependence of a load on an earlier store (a
// span touches all four planes at the same offsets).
constexpr uint32_t kPlaneGap = 1088;

struct Vga {
    uint8_t planes[4][kPlaneSize + kPlaneGap];
    uint8_t latch[4];

    uint8_t seqIndex;
    uint8_t seq[8];
    uint8_t gcIndex;
    uint8_t gc[16];
    uint8_t crtcIndex;
    uint8_t crtc[32];
    uint8_t attrIndex;       // with the palette address source bit
    bool attrExpectData;     // the attribute flip-flop
    uint8_t attr[32];
    uint8_t miscOutput;

    uint8_t dac[256][3];
    uint8_t dacWriteIndex, dacWriteComponent;
    uint8_t dacReadIndex, dacReadComponent;
    uint8_t dacPending[3];
    uint8_t dacState;        // what 3C7h reads: 0 after a write index, 3 after a read index

    uint8_t mode;
    uint16_t latchedStart;
    bool startPending;
    uint64_t generation;

    FlipObserver flipObserver;
    void* flipContext;
};

Vga vga;

// Off forces every store through the general per-byte write logic, so that
// tests can compare the shortcuts below with it. On after every reset.
bool fastPaths = true;

// Sequencer, graphics controller and attribute register indexes that
// matter to the emulation.
enum : uint8_t {
    kSeqClocking = 1,
    kSeqMapMask = 2,
    kSeqMemoryMode = 4,
    kGcSetReset = 0,
    kGcEnableSetReset = 1,
    kGcColourCompare = 2,
    kGcRotate = 3,
    kGcReadMap = 4,
    kGcMode = 5,
    kGcMisc = 6,
    kGcColourDontCare = 7,
    kGcBitMask = 8,
    kCrtcStartHigh = 0x0C,
    kCrtcStartLow = 0x0D,
    kCrtcOffset = 0x13,
};

void Changed() { ++vga.generation; }

bool Chained() { return (vga.seq[kSeqMemoryMode] & 0x08) != 0; }

// True when a CPU byte store puts the byte itself into every plane the map
// mask enables: write mode 0, no set/reset, no rotation, no logical
// function, all bits through the bit mask. The latches then play no part,
// and a store is a plain copy: what playback and the clears rely on.
bool PlainWrites() {
    return fastPaths && (vga.gc[kGcMode] & 3) == 0 && (vga.gc[kGcEnableSetReset] & 0x0F) == 0 &&
           (vga.gc[kGcRotate] & 0x1F) == 0 && vga.gc[kGcBitMask] == 0xFF;
}

// Rotates the CPU byte right by the data rotate count.
uint8_t Rotate(uint8_t value) {
    unsigned count = vga.gc[kGcRotate] & 7;
    if (count == 0) return value;
    return static_cast<uint8_t>((value >> count) | (value << (8 - count)));
}

// The byte that a CPU write of value stores into plane p, given the
// current latches and registers (before the map mask decides whether the
// plane is written at all).
uint8_t PlaneResult(uint8_t value, int p) {
    const uint8_t writeMode = vga.gc[kGcMode] & 3;
    const uint8_t latch = vga.latch[p];
    if (writeMode == 1) return latch;

    uint8_t data;
    uint8_t mask = vga.gc[kGcBitMask];
    switch (writeMode) {
        case 0:
            if (vga.gc[kGcEnableSetReset] & (1 << p))
                data = (vga.gc[kGcSetReset] & (1 << p)) ? 0xFF : 0x00;
            else
                data = Rotate(value);
            break;
        case 2:
            data = (value & (1 << p)) ? 0xFF : 0x00;
            break;
        default:  // 3
            data = (vga.gc[kGcSetReset] & (1 << p)) ? 0xFF : 0x00;
            mask &= Rotate(value);
            break;
    }
    switch ((vga.gc[kGcRotate] >> 3) & 3) {
        case 1: data &= latch; break;
        case 2: data |= latch; break;
        case 3: data ^= latch; break;
        default: break;
    }
    return static_cast<uint8_t>((data & mask) | (latch & ~mask));
}

void WriteByte(uint32_t offset, uint8_t value) {
    offset &= kPlaneMask;
    const uint8_t mapMask = vga.seq[kSeqMapMask];
    if (Chained()) {
        const int p = static_cast<int>(offset & 3);
        if (mapMask & (1 << p)) vga.planes[p][offset >> 2] = PlaneResult(value, p);
    } else if (PlainWrites()) {
        for (int p = 0; p < 4; ++p)
            if (mapMask & (1 << p)) vga.planes[p][offset] = value;
    } else {
        for (int p = 0; p < 4; ++p)
            if (mapMask & (1 << p)) vga.planes[p][offset] = PlaneResult(value, p);
    }
}

// Selects a sequencer register and writes it, as a program does through
// ports 3C4h and 3C5h.
void SequencerOut(uint8_t index, uint8_t value) {
    detail::VgaPortOut(0x3C4, index);
    detail::VgaPortOut(0x3C5, value);
}

// Offset within the planes of a CPU offset, and the plane a chained
// access selects.
uint32_t PlaneOffset(uint32_t offset) {
    offset &= kPlaneMask;
    return Chained() ? offset >> 2 : offset;
}

// Plane masks of the bytes of a span x0 to x1 - 1 (x0 < x1) as a program
// stores them: a partial byte at either end, whole bytes between.
uint8_t FirstByteMask(uint32_t x0, uint32_t x1) {
    if ((x0 >> 2) == ((x1 - 1) >> 2)) return static_cast<uint8_t>(((1u << (x1 - x0)) - 1) << (x0 & 3));
    return static_cast<uint8_t>((0x0F << (x0 & 3)) & 0x0F);
}
uint8_t LastByteMask(uint32_t x0, uint32_t x1) {
    if ((x0 >> 2) == ((x1 - 1) >> 2)) return FirstByteMask(x0, x1);
    return (x1 & 3) ? static_cast<uint8_t>((1u << (x1 & 3)) - 1) : 0x0F;
}

// A span byte by byte as a program stores it: each byte's plane mask into
// the map mask through the ports, then the byte through the write logic.
// (Kept out of line: it is the rare case, and would crowd the common one.)
[[gnu::noinline]] void StoreSpanBytes(const PixelSpan& span, uint8_t value) {
    const uint32_t x0 = span.x0, x1 = span.x1;
    if (x0 >= x1) return;
    const uint32_t firstByte = x0 >> 2, lastByte = (x1 - 1) >> 2;
    for (uint32_t byte = firstByte; byte <= lastByte; ++byte) {
        const uint8_t mask = byte == firstByte ? FirstByteMask(x0, x1) : byte == lastByte ? LastByteMask(x0, x1) : 0x0F;
        SequencerOut(kSeqMapMask, mask);
        WriteByte(span.rowOffset + byte, value);
    }
}

static_assert(kPlaneGap >= 16, "a word at the last offset of a plane, and the scratch byte, lie in the gap");

// A word of 8 bytes in each plane holds 32 pixels. For pixels s (0-3) up
// to, not including, e (1-32) counted from the first pixel of a word, the
// bytes of each plane that hold them, as a mask of that plane's word.
constexpr uint32_t kWordPixels = 32;
struct SpanMaskTable {
    uint64_t planes[4][kWordPixels + 1][4];
    constexpr SpanMaskTable() : planes() {
        for (uint32_t s = 0; s < 4; ++s)
            for (uint32_t e = s + 1; e <= kWordPixels; ++e)
                for (uint32_t x = s; x < e; ++x) planes[s][e][x & 3] |= 0xFFull << (8 * (x >> 2));
    }
};
constexpr SpanMaskTable kSpanMasks;

// The planes as one run of bytes: plane p starts kPlaneStride * p bytes in.
// (One base address for all four keeps the stores of a span short.)
constexpr uint32_t kPlaneStride = kPlaneSize + kPlaneGap;
inline uint8_t* PlaneBytes() { return reinterpret_cast<uint8_t*>(vga.planes); }

// fill into the bytes of each plane's word at offset at that the plane's
// mask selects.
inline void StoreWords(uint32_t at, uint64_t fill, const uint64_t (&masks)[4]) {
    uint8_t* const bytes = PlaneBytes() + at;
    for (uint32_t p = 0; p < 4; ++p) {
        uint64_t word;
        std::memcpy(&word, bytes + p * kPlaneStride, 8);
        word ^= (word ^ fill) & masks[p];
        std::memcpy(bytes + p * kPlaneStride, &word, 8);
    }
}

// A span longer than one word: pixels x0 to x1 - 1 of the row at offset
// base, x1 more than 32 pixels past the first pixel of x0's byte. Only
// stores: a load of a word that a store just before it overlaps would have
// to wait for that store.
[[gnu::noinline]] void StoreLongSpan(uint32_t base, uint32_t x0, uint32_t x1, uint64_t fill) {
    const uint32_t s = x0 & 3, r = x1 & 3;
    const uint32_t first = base + (x0 >> 2);       // the byte of pixel x0
    const uint32_t from = first + (s != 0);        // the first whole byte
    const uint32_t to = base + (x1 >> 2);          // past the last whole byte
    if (to - from < 8) {
        // Two words side by side.
        StoreWords(first, fill, kSpanMasks.planes[s][kWordPixels]);
        StoreWords(first + 8, fill, kSpanMasks.planes[0][x1 - 4 * (first + 8 - base)]);
        return;
    }
    // Whole bytes: words from the first one on, the last one ending with
    // the last whole byte.
    uint8_t* const bytes = PlaneBytes();
    auto storeWord = [bytes, fill](uint32_t at) {
        for (uint32_t p = 0; p < 4; ++p) std::memcpy(bytes + p * kPlaneStride + at, &fill, 8);
    };
    for (uint32_t at = from; at + 8 < to; at += 8) storeWord(at);
    storeWord(to - 8);
    // The partial bytes at the ends: the byte of x0 in planes s to 3, the
    // byte after the whole ones in planes 0 to r - 1. A plane that does not
    // take one stores it into the last byte of the gap after plane 3
    // instead, chosen by a mask rather than a branch: where a span starts
    // and ends within its bytes is as good as random.
    const uint8_t value = static_cast<uint8_t>(fill);
    auto target = [](bool take, uint32_t offset) {
        constexpr uint32_t kScratch = 4 * kPlaneStride - 1;
        return kScratch ^ ((offset ^ kScratch) & (0u - static_cast<uint32_t>(take)));
    };
    for (uint32_t p = 1; p < 4; ++p) {
        bytes[target(s != 0 && p >= s, p * kPlaneStride + first)] = value;
        bytes[target(p - 1 < r, (p - 1) * kPlaneStride + to)] = value;
    }
}

void LoadDefaultEgaDac() {
    // The 64 EGA colours: bits 0-2 give two thirds of blue, green, red,
    // bits 3-5 one third.
    for (int i = 0; i < 64; ++i) {
        const int red = ((i & 4) ? 42 : 0) + ((i & 32) ? 21 : 0);
        const int green = ((i & 2) ? 42 : 0) + ((i & 16) ? 21 : 0);
        const int blue = ((i & 1) ? 42 : 0) + ((i & 8) ? 21 : 0);
        vga.dac[i][0] = static_cast<uint8_t>(red);
        vga.dac[i][1] = static_cast<uint8_t>(green);
        vga.dac[i][2] = static_cast<uint8_t>(blue);
    }
}

// The sixteen text colours as indexes into the EGA colour set.
constexpr uint8_t kEgaPalette[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

void LoadDefault256Dac() {
    for (int i = 0; i < 16; ++i) {
        const int ega = kEgaPalette[i];
        const int red = ((ega & 4) ? 42 : 0) + ((ega & 32) ? 21 : 0);
        const int green = ((ega & 2) ? 42 : 0) + ((ega & 16) ? 21 : 0);
        const int blue = ((ega & 1) ? 42 : 0) + ((ega & 8) ? 21 : 0);
        vga.dac[i][0] = static_cast<uint8_t>(red);
        vga.dac[i][1] = static_cast<uint8_t>(green);
        vga.dac[i][2] = static_cast<uint8_t>(blue);
    }
    // 16-31: a grey ramp from black to white.
    for (int i = 0; i < 16; ++i) {
        const uint8_t v = static_cast<uint8_t>(i * 63 / 15);
        vga.dac[16 + i][0] = vga.dac[16 + i][1] = vga.dac[16 + i][2] = v;
    }
    // 32-247: a 6 x 6 x 6 colour cube; 248-255 black.
    static constexpr uint8_t kLevels[6] = {0, 13, 25, 38, 50, 63};
    for (int i = 0; i < 216; ++i) {
        vga.dac[32 + i][0] = kLevels[i / 36];
        vga.dac[32 + i][1] = kLevels[(i / 6) % 6];
        vga.dac[32 + i][2] = kLevels[i % 6];
    }
    for (int i = 248; i < 256; ++i) vga.dac[i][0] = vga.dac[i][1] = vga.dac[i][2] = 0;
}

void ResetDacAccess() {
    vga.dacWriteIndex = vga.dacWriteComponent = 0;
    vga.dacReadIndex = vga.dacReadComponent = 0;
    vga.dacState = 0;
}

// Loads the registers of a mode, clears memory unless asked not to,
// resets the start address. Returns false for a mode we do not have.
bool SetMode(uint8_t requested) {
    const uint8_t mode = requested & 0x7F;
    if (mode != 0x03 && mode != 0x10 && mode != 0x13) return false;

    if (!(requested & 0x80)) std::memset(vga.planes, 0, sizeof vga.planes);
    std::memset(vga.latch, 0, sizeof vga.latch);
    std::memset(vga.seq, 0, sizeof vga.seq);
    std::memset(vga.gc, 0, sizeof vga.gc);
    std::memset(vga.crtc, 0, sizeof vga.crtc);
    std::memset(vga.attr, 0, sizeof vga.attr);
    vga.seqIndex = vga.gcIndex = vga.crtcIndex = 0;
    vga.attrIndex = 0x20;
    vga.attrExpectData = false;
    vga.miscOutput = mode == 0x10 ? 0xA3 : 0x63;

    vga.seq[0] = 0x03;
    vga.gc[kGcColourDontCare] = 0x0F;
    vga.gc[kGcBitMask] = 0xFF;
    vga.crtc[kCrtcOffset] = 0x28;  // 80 bytes a row
    vga.attr[0x12] = 0x0F;
    switch (mode) {
        case 0x03:
            vga.seq[kSeqClocking] = 0x00;
            vga.seq[kSeqMapMask] = 0x03;
            vga.seq[kSeqMemoryMode] = 0x02;
            vga.gc[kGcMode] = 0x10;
            vga.gc[kGcMisc] = 0x0E;
            vga.crtc[0x14] = 0x1F;
            vga.crtc[0x17] = 0xA3;
            vga.attr[0x10] = 0x0C;
            for (int i = 0; i < 16; ++i) vga.attr[i] = kEgaPalette[i];
            LoadDefaultEgaDac();
            break;
        case 0x10:
            vga.seq[kSeqClocking] = 0x01;
            vga.seq[kSeqMapMask] = 0x0F;
            vga.seq[kSeqMemoryMode] = 0x06;
            vga.gc[kGcMode] = 0x00;
            vga.gc[kGcMisc] = 0x05;
            vga.crtc[0x14] = 0x0F;
            vga.crtc[0x17] = 0xE3;
            vga.attr[0x10] = 0x01;
            for (int i = 0; i < 16; ++i) vga.attr[i] = kEgaPalette[i];
            LoadDefaultEgaDac();
            break;
        default:  // 0x13
            vga.seq[kSeqClocking] = 0x01;
            vga.seq[kSeqMapMask] = 0x0F;
            vga.seq[kSeqMemoryMode] = 0x0E;
            vga.gc[kGcMode] = 0x40;
            vga.gc[kGcMisc] = 0x05;
            vga.crtc[0x14] = 0x40;
            vga.crtc[0x17] = 0xA3;
            vga.attr[0x10] = 0x41;
            for (int i = 0; i < 16; ++i) vga.attr[i] = static_cast<uint8_t>(i);
            LoadDefault256Dac();
            break;
    }
    ResetDacAccess();
    vga.mode = mode;
    vga.latchedStart = 0;
    vga.startPending = false;
    Changed();
    return true;
}

uint16_t WrittenStart() {
    return static_cast<uint16_t>((vga.crtc[kCrtcStartHigh] << 8) | vga.crtc[kCrtcStartLow]);
}

uint32_t RowBytes() { return static_cast<uint32_t>(vga.crtc[kCrtcOffset]) * 2; }

// The displayed pixel value, assuming (x, y) lies on the screen.
uint8_t DisplayPixel(int x, int y) {
    const uint32_t row = vga.latchedStart + static_cast<uint32_t>(y) * RowBytes();
    if (vga.mode == 0x10) {
        const uint32_t at = (row + static_cast<uint32_t>(x >> 3)) & kPlaneMask;
        const int bit = 7 - (x & 7);
        uint8_t pixel = 0;
        for (int p = 0; p < 4; ++p) pixel |= static_cast<uint8_t>(((vga.planes[p][at] >> bit) & 1) << p);
        return pixel;
    }
    if (vga.mode == 0x13) {
        const uint32_t at = (row + static_cast<uint32_t>(x >> 2)) & kPlaneMask;
        return vga.planes[x & 3][at];
    }
    return 0;
}

// The mouse arrow: 'X' outline (black), 'o' inside (white), hot spot at
// the top-left corner.
constexpr int kCursorWidth = 11;
constexpr int kCursorHeight = 17;
constexpr const char* kCursorShape[kCursorHeight] = {
    "X          ",
    "XX         ",
    "XoX        ",
    "XooX       ",
    "XoooX      ",
    "XooooX     ",
    "XoooooX    ",
    "XooooooX   ",
    "XoooooooX  ",
    "XooooooooX ",
    "XoooooXXXXX",
    "XooXooX    ",
    "XoX XooX   ",
    "XX  XooX   ",
    "X    XooX  ",
    "     XooX  ",
    "      XX   ",
};

}  // namespace

void VideoWrite8(uint32_t offset, uint8_t value) {
    WriteByte(offset, value);
    Changed();
}

void VideoWrite16(uint32_t offset, uint16_t value) {
    WriteByte(offset, static_cast<uint8_t>(value));
    WriteByte(offset + 1, static_cast<uint8_t>(value >> 8));
    Changed();
}

void VideoWrite32(uint32_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i) WriteByte(offset + static_cast<uint32_t>(i), static_cast<uint8_t>(value >> (8 * i)));
    Changed();
}

uint8_t VideoRead8(uint32_t offset) {
    const uint32_t at = PlaneOffset(offset);
    for (int p = 0; p < 4; ++p) vga.latch[p] = vga.planes[p][at];
    if (vga.gc[kGcMode] & 0x08) {
        // Read mode 1: colour compare over the planes that count.
        uint8_t result = 0xFF;
        for (int p = 0; p < 4; ++p) {
            if (!(vga.gc[kGcColourDontCare] & (1 << p))) continue;
            const uint8_t want = (vga.gc[kGcColourCompare] & (1 << p)) ? 0xFF : 0x00;
            result &= static_cast<uint8_t>(~(vga.latch[p] ^ want));
        }
        return result;
    }
    const int plane = Chained() ? static_cast<int>(offset & 3) : (vga.gc[kGcReadMap] & 3);
    return vga.latch[plane];
}

void VideoFill32(uint32_t offset, uint32_t value, uint32_t count) {
    if (count == 0) return;
    // Writes do not load the latches, so each of the four byte positions
    // of the pattern stores the same result into a given plane every time:
    // compute those once and then store them.
    const uint8_t mapMask = vga.seq[kSeqMapMask];
    const bool plain = PlainWrites();
    uint8_t result[4][4];  // [byte position][plane]
    for (int k = 0; k < 4; ++k)
        for (int p = 0; p < 4; ++p) {
            const uint8_t byte = static_cast<uint8_t>(value >> (8 * k));
            result[k][p] = plain ? byte : PlaneResult(byte, p);
        }

    if (Chained()) {
        for (int k = 0; k < 4; ++k) {
            const uint32_t first = (offset + static_cast<uint32_t>(k)) & kPlaneMask;
            const int p = static_cast<int>(first & 3);
            if (!(mapMask & (1 << p))) continue;
            uint8_t* plane = vga.planes[p];
            const uint8_t byte = result[k][p];
            // Consecutive stores of this byte position advance the CPU
            // address by 4, which is one byte within the plane.
            uint32_t at = first;
            for (uint32_t i = 0; i < count; ++i, at += 4) plane[(at & kPlaneMask) >> 2] = byte;
        }
    } else {
        for (int p = 0; p < 4; ++p) {
            if (!(mapMask & (1 << p))) continue;
            uint8_t* plane = vga.planes[p];
            const uint8_t b0 = result[0][p], b1 = result[1][p], b2 = result[2][p], b3 = result[3][p];
            const uint64_t total = static_cast<uint64_t>(count) * 4;
            if (b0 == b1 && b1 == b2 && b2 == b3 && total <= kPlaneSize) {
                const uint32_t start = offset & kPlaneMask;
                const uint32_t firstPart = std::min<uint32_t>(static_cast<uint32_t>(total), kPlaneSize - start);
                std::memset(plane + start, b0, firstPart);
                std::memset(plane, b0, static_cast<uint32_t>(total) - firstPart);
                continue;
            }
            const uint8_t bytes[4] = {b0, b1, b2, b3};
            uint32_t at = offset;
            for (uint64_t i = 0; i < total; ++i, ++at) plane[at & kPlaneMask] = bytes[i & 3];
        }
    }
    Changed();
}

void VideoPixelSpans(const PixelSpan* spans, uint32_t count, uint8_t value) {
    // The plane stores below treat 8 bytes of a plane as one word, first
    // byte lowest.
    static_assert(std::endian::native == std::endian::little);
    const uint64_t fill = value * 0x0101010101010101ull;
    if (Chained() || !PlainWrites()) {
        for (const PixelSpan* span = spans; span != spans + count; ++span) StoreSpanBytes(*span, value);
    } else {
        for (const PixelSpan* span = spans; span != spans + count; ++span) {
            const uint32_t x0 = span->x0, x1 = span->x1;
            if (x0 >= x1) continue;
            // Counting from the first pixel of the span's first byte: pixels
            // x0 mod 4 up to, not including, e.
            const uint32_t base = span->rowOffset & kPlaneMask, at = base + (x0 >> 2), e = x1 - (x0 & ~3u);
            if (e <= kWordPixels && at <= kPlaneMask - 7) {
                // Most spans of playback: within one word.
                StoreWords(at, fill, kSpanMasks.planes[x0 & 3][e]);
            } else if (e > kWordPixels && at + ((e - 1) >> 2) <= kPlaneMask) {
                StoreLongSpan(base, x0, x1, fill);
            } else {
                // Near the end of the planes: the span may wrap around.
                StoreSpanBytes(*span, value);
            }
        }
    }
    // Every store of a span goes through the map mask: it is left with the
    // planes of the last span's last byte.
    const PixelSpan* last = spans + count;
    while (last != spans && last[-1].x0 >= last[-1].x1) --last;
    if (last == spans) return;
    vga.seqIndex = kSeqMapMask;
    vga.seq[kSeqMapMask] = LastByteMask(last[-1].x0, last[-1].x1);
    Changed();
}

void SetVideoFastPaths(bool enabled) { fastPaths = enabled; }
bool VideoFastPaths() { return fastPaths; }

void BiosSetVideoMode(uint8_t mode) {
    if (!SetMode(mode)) return;
    detail::MouseVideoModeSet();
}

uint8_t BiosGetVideoMode() { return vga.mode; }

void BiosSetDacRegister(uint8_t reg, uint8_t r, uint8_t g, uint8_t b) {
    vga.dac[reg][0] = r & 0x3F;
    vga.dac[reg][1] = g & 0x3F;
    vga.dac[reg][2] = b & 0x3F;
    Changed();
}

void BiosReadDacRegister(uint8_t reg, uint8_t& r, uint8_t& g, uint8_t& b) {
    r = vga.dac[reg][0];
    g = vga.dac[reg][1];
    b = vga.dac[reg][2];
}

void BiosSetDacBlock(uint16_t first, uint16_t count, const uint8_t* rgb) {
    if (!rgb) return;
    for (uint32_t i = 0; i < count && first + i < 256; ++i)
        for (int c = 0; c < 3; ++c) vga.dac[first + i][c] = rgb[i * 3 + static_cast<uint32_t>(c)] & 0x3F;
    Changed();
}

uint8_t SequencerRegister(uint8_t index) { return vga.seq[index & 7]; }
uint8_t GraphicsRegister(uint8_t index) { return vga.gc[index & 15]; }
uint8_t CrtcRegister(uint8_t index) { return vga.crtc[index & 31]; }
uint8_t PlaneByte(int plane, uint32_t offset) { return vga.planes[plane & 3][offset & kPlaneMask]; }

int ScreenWidth() { return vga.mode == 0x13 ? 320 : 640; }

int ScreenHeight() {
    switch (vga.mode) {
        case 0x10: return 350;
        case 0x13: return 200;
        default: return 400;
    }
}

uint8_t ScreenPixel(int x, int y) {
    if (x < 0 || y < 0 || x >= ScreenWidth() || y >= ScreenHeight()) return 0;
    return DisplayPixel(x, y);
}

std::vector<uint8_t> ScreenIndices() {
    const int width = ScreenWidth(), height = ScreenHeight();
    std::vector<uint8_t> out(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    if (vga.mode != 0x10 && vga.mode != 0x13) return out;
    size_t i = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) out[i++] = DisplayPixel(x, y);
    return out;
}

uint8_t DacIndexOf(uint8_t pixel) {
    if (vga.mode == 0x13) return pixel;
    // The attribute controller: sixteen 6-bit palette registers; colour
    // select supplies the top two bits.
    return static_cast<uint8_t>((vga.attr[pixel & 15] & 0x3F) | ((vga.attr[0x14] & 0x0C) << 4));
}

void DacRegister(uint8_t reg, uint8_t& r, uint8_t& g, uint8_t& b) { BiosReadDacRegister(reg, r, g, b); }

uint8_t DacLevelTo8(uint8_t level) { return static_cast<uint8_t>((level << 2) | (level >> 4)); }

std::vector<uint32_t> ScreenRGB(bool withCursor) {
    const int width = ScreenWidth(), height = ScreenHeight();
    std::vector<uint32_t> out(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    const bool graphics = vga.mode == 0x10 || vga.mode == 0x13;
    if (!graphics || (vga.seq[kSeqClocking] & 0x20)) return out;

    uint32_t colour[256];
    for (int i = 0; i < 256; ++i) {
        const uint8_t reg = DacIndexOf(static_cast<uint8_t>(i));
        colour[i] = (static_cast<uint32_t>(DacLevelTo8(vga.dac[reg][0])) << 16) |
                    (static_cast<uint32_t>(DacLevelTo8(vga.dac[reg][1])) << 8) | DacLevelTo8(vga.dac[reg][2]);
    }
    size_t i = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) out[i++] = colour[DisplayPixel(x, y)];

    if (withCursor && detail::MouseCursorShown()) {
        int16_t mx = 0, my = 0;
        detail::MouseCursorPosition(mx, my);
        // In the 320-pixel mode the driver's coordinates are twice as wide.
        const int cx = vga.mode == 0x13 ? mx / 2 : mx;
        const int cy = my;
        for (int row = 0; row < kCursorHeight; ++row)
            for (int col = 0; col < kCursorWidth; ++col) {
                const char c = kCursorShape[row][col];
                if (c == ' ') continue;
                const int x = cx + col, y = cy + row;
                if (x < 0 || y < 0 || x >= width || y >= height) continue;
                out[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
                    c == 'X' ? 0x000000u : 0xFFFFFFu;
            }
    }
    return out;
}

uint16_t LatchedDisplayStart() { return vga.latchedStart; }

uint64_t DisplayGeneration() { return vga.generation; }

void SetFlipObserver(FlipObserver observer, void* context) {
    vga.flipObserver = observer;
    vga.flipContext = observer ? context : nullptr;
}

namespace detail {

uint8_t* VgaPlaneMemory(int plane) { return vga.planes[plane & 3]; }

void VgaPortOut(uint16_t port, uint8_t value) {
    switch (port) {
        case 0x3C0:
            if (!vga.attrExpectData) {
                vga.attrIndex = value & 0x3F;
            } else {
                const uint8_t index = vga.attrIndex & 0x1F;
                if (index < 0x15) vga.attr[index] = value;
                Changed();
            }
            vga.attrExpectData = !vga.attrExpectData;
            break;
        case 0x3C2: vga.miscOutput = value; break;
        case 0x3C4: vga.seqIndex = value & 7; break;
        case 0x3C5:
            vga.seq[vga.seqIndex] = value;
            if (vga.seqIndex == kSeqClocking || vga.seqIndex == kSeqMemoryMode) Changed();
            break;
        case 0x3C7:
            vga.dacReadIndex = value;
            vga.dacReadComponent = 0;
            vga.dacState = 3;
            break;
        case 0x3C8:
            vga.dacWriteIndex = value;
            vga.dacWriteComponent = 0;
            vga.dacState = 0;
            break;
        case 0x3C9:
            vga.dacPending[vga.dacWriteComponent++] = value & 0x3F;
            if (vga.dacWriteComponent == 3) {
                std::memcpy(vga.dac[vga.dacWriteIndex], vga.dacPending, 3);
                ++vga.dacWriteIndex;
                vga.dacWriteComponent = 0;
                Changed();
            }
            break;
        case 0x3CE: vga.gcIndex = value & 15; break;
        case 0x3CF: vga.gc[vga.gcIndex] = value; break;
        case 0x3D4: vga.crtcIndex = value & 31; break;
        case 0x3D5:
            vga.crtc[vga.crtcIndex] = value;
            if (vga.crtcIndex == kCrtcStartHigh || vga.crtcIndex == kCrtcStartLow)
                vga.startPending = true;
            else
                Changed();
            break;
        default: break;
    }
}

uint8_t VgaPortIn(uint16_t port) {
    switch (port) {
        case 0x3C0: return vga.attrIndex;
        case 0x3C1: return vga.attr[vga.attrIndex & 0x1F];
        case 0x3C4: return vga.seqIndex;
        case 0x3C5: return vga.seq[vga.seqIndex];
        case 0x3C7: return vga.dacState;
        case 0x3C8: return vga.dacWriteIndex;
        case 0x3C9: {
            const uint8_t value = vga.dac[vga.dacReadIndex][vga.dacReadComponent++];
            if (vga.dacReadComponent == 3) {
                vga.dacReadComponent = 0;
                ++vga.dacReadIndex;
            }
            return value;
        }
        case 0x3CC: return vga.miscOutput;
        case 0x3CE: return vga.gcIndex;
        case 0x3CF: return vga.gc[vga.gcIndex];
        case 0x3D4: return vga.crtcIndex;
        case 0x3D5: return vga.crtc[vga.crtcIndex];
        case 0x3DA: {
            vga.attrExpectData = false;
            // Bit 3: vertical retrace; bit 0: display disabled, which the
            // retrace implies.
            return InRetrace() ? 0x09 : 0x00;
        }
        default: return 0xFF;
    }
}

void VgaReset() {
    // Power-on: the text mode, and no observer left from an earlier run.
    SetMode(0x03);
    fastPaths = true;
    vga.flipObserver = nullptr;
    vga.flipContext = nullptr;
}

bool VgaStartLatchPending() { return vga.startPending; }

void VgaLatchStart(int64_t time) {
    if (!vga.startPending) return;
    vga.startPending = false;
    vga.latchedStart = WrittenStart();
    Changed();
    if (vga.flipObserver) vga.flipObserver(time, vga.latchedStart, vga.flipContext);
}

void VgaMarkChanged() { Changed(); }

}  // namespace detail
}  // namespace pc
