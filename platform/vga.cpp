// The emulated VGA. Video memory is four 64 KB planes; the CPU reaches it
// through the graphics controller's write logic and the latches, the
// display reads it according to the mode and the latched start address.
//
// The planes are kept interleaved: the four bytes of one address (planes
// 0 to 3) lie side by side in one 32-bit word. In the unchained 256-colour
// layout pixel x of a row lies in plane x mod 4 at byte x div 4, so a row
// of pixels is a run of consecutive bytes of this memory, and a span of
// one colour with plain stores is a single fill; a store through the map
// mask to all four planes is one word.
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

struct Vga {
    // Address a of plane p is byte p of words[a] (little-endian; asserted
    // below), byte 4 a + p of the memory taken as bytes.
    alignas(64) uint32_t words[kPlaneSize];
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

static_assert(std::endian::native == std::endian::little, "plane p is byte p of a memory word");

// The memory as bytes: address a of plane p at 4 a + p.
inline uint8_t* MemoryBytes() { return reinterpret_cast<uint8_t*>(vga.words); }
inline uint8_t& PlaneCell(int plane, uint32_t address) {
    return MemoryBytes()[4 * (address & kPlaneMask) + static_cast<uint32_t>(plane)];
}
// The word bytes of the planes a map mask enables.
inline uint32_t PlaneBytesMask(uint8_t mapMask) {
    return ((mapMask & 1) ? 0x000000FFu : 0) | ((mapMask & 2) ? 0x0000FF00u : 0) | ((mapMask & 4) ? 0x00FF0000u : 0) |
           ((mapMask & 8) ? 0xFF000000u : 0);
}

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
        if (mapMask & (1 << p)) PlaneCell(p, offset >> 2) = PlaneResult(value, p);
    } else if (PlainWrites()) {
        const uint32_t keep = ~PlaneBytesMask(mapMask);
        vga.words[offset] = (vga.words[offset] & keep) | (value * 0x01010101u & ~keep);
    } else {
        for (int p = 0; p < 4; ++p)
            if (mapMask & (1 << p)) PlaneCell(p, offset) = PlaneResult(value, p);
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

// value into the n bytes from at on. Playback's spans are a few to a few
// hundred bytes, for which a call to memset costs more than the stores:
// up to 32 bytes take two stores of a power-of-two width that overlap in
// the middle, longer ones 32-byte stores, the last one ending with them.
inline void FillBytes(uint8_t* at, uint32_t n, uint8_t value) {
    const uint64_t fill = value * 0x0101010101010101ull;
    if (n >= 8) {
        const uint64_t four[4] = {fill, fill, fill, fill};
        if (n > 32) {
            uint8_t* const end = at + n;
            for (; at + 32 < end; at += 32) std::memcpy(at, four, 32);
            std::memcpy(end - 32, four, 32);
        } else if (n > 16) {
            std::memcpy(at, four, 16);
            std::memcpy(at + n - 16, four, 16);
        } else {
            std::memcpy(at, &fill, 8);
            std::memcpy(at + n - 8, &fill, 8);
        }
    } else if (n >= 4) {
        const uint32_t word = static_cast<uint32_t>(fill);
        std::memcpy(at, &word, 4);
        std::memcpy(at + n - 4, &word, 4);
    } else if (n >= 2) {
        const uint16_t half = static_cast<uint16_t>(fill);
        std::memcpy(at, &half, 2);
        std::memcpy(at + n - 2, &half, 2);
    } else if (n == 1) {
        *at = value;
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

    if (!(requested & 0x80)) std::memset(vga.words, 0, sizeof vga.words);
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
        const uint32_t word = vga.words[at] >> bit;
        for (int p = 0; p < 4; ++p) pixel |= static_cast<uint8_t>(((word >> (8 * p)) & 1) << p);
        return pixel;
    }
    if (vga.mode == 0x13) {
        const uint32_t at = (row + static_cast<uint32_t>(x >> 2)) & kPlaneMask;
        return PlaneCell(x & 3, at);
    }
    return 0;
}

// The displayed pixel values of row y (on the screen) into out. In the
// 256-colour mode a row is a run of consecutive memory bytes unless it
// wraps around the end of the planes.
void DisplayRow(int y, uint8_t* out) {
    const int width = ScreenWidth();
    if (vga.mode == 0x13) {
        const uint32_t row = (vga.latchedStart + static_cast<uint32_t>(y) * RowBytes()) & kPlaneMask;
        if (4 * row + static_cast<uint32_t>(width) <= 4 * kPlaneSize) {
            std::memcpy(out, MemoryBytes() + 4 * row, static_cast<size_t>(width));
            return;
        }
    }
    for (int x = 0; x < width; ++x) out[x] = DisplayPixel(x, y);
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
    for (int p = 0; p < 4; ++p) vga.latch[p] = PlaneCell(p, at);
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
            const uint8_t byte = result[k][p];
            // Consecutive stores of this byte position advance the CPU
            // address by 4, which is one byte within the plane.
            uint32_t at = first;
            for (uint32_t i = 0; i < count; ++i, at += 4) PlaneCell(p, (at & kPlaneMask) >> 2) = byte;
        }
    } else {
        // Each byte position of the pattern stores one memory word: the
        // results of the planes the map mask enables, the others kept.
        const uint32_t keep = ~PlaneBytesMask(mapMask);
        uint32_t words[4];
        for (int k = 0; k < 4; ++k)
            words[k] = (static_cast<uint32_t>(result[k][0]) | static_cast<uint32_t>(result[k][1]) << 8 |
                        static_cast<uint32_t>(result[k][2]) << 16 | static_cast<uint32_t>(result[k][3]) << 24) &
                       ~keep;
        const uint64_t total = static_cast<uint64_t>(count) * 4;
        if (keep == 0 && words[0] == words[1] && words[1] == words[2] && words[2] == words[3] && total <= kPlaneSize) {
            // The clears: one fill, in two parts where it wraps around.
            const uint32_t start = offset & kPlaneMask;
            const uint32_t firstPart = std::min<uint32_t>(static_cast<uint32_t>(total), kPlaneSize - start);
            auto fill = [word = words[0]](uint32_t* at, uint32_t n) {
                if ((word & 0xFF) * 0x01010101u == word)
                    std::memset(at, static_cast<int>(word & 0xFF), size_t{n} * 4);
                else
                    std::fill_n(at, n, word);
            };
            fill(vga.words + start, firstPart);
            fill(vga.words, static_cast<uint32_t>(total) - firstPart);
        } else {
            uint32_t at = offset;
            for (uint64_t i = 0; i < total; ++i, ++at) {
                uint32_t& word = vga.words[at & kPlaneMask];
                word = (word & keep) | words[i & 3];
            }
        }
    }
    Changed();
}

void VideoPixelSpans(const PixelSpan* spans, uint32_t count, uint8_t value) {
    if (Chained() || !PlainWrites()) {
        for (const PixelSpan* span = spans; span != spans + count; ++span) StoreSpanBytes(*span, value);
    } else {
        uint8_t* const memory = MemoryBytes();
        for (const PixelSpan* span = spans; span != spans + count; ++span) {
            const uint32_t x0 = span->x0, x1 = span->x1;
            if (x0 >= x1) continue;
            // Pixels x0 to x1 - 1 of the row are the memory bytes from
            // 4 rowOffset + x0 on, unless the span runs past the last
            // address, where the planes wrap around.
            const uint32_t row = 4 * (span->rowOffset & kPlaneMask);
            if (row + x1 <= 4 * kPlaneSize)
                FillBytes(memory + row + x0, x1 - x0, value);
            else
                StoreSpanBytes(*span, value);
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

void ReadPixelRow(uint32_t rowOffset, uint16_t x0, uint16_t x1, uint8_t* out) {
    if (x0 >= x1) return;
    // One run of memory bytes unless the row wraps around the planes' end.
    const uint32_t row = 4 * (rowOffset & kPlaneMask);
    if (row + x1 <= 4 * kPlaneSize) {
        std::memcpy(out, MemoryBytes() + row + x0, size_t(x1 - x0));
        return;
    }
    for (uint32_t x = x0; x < x1; ++x) out[x - x0] = PlaneCell(int(x & 3), rowOffset + (x >> 2));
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
uint8_t PlaneByte(int plane, uint32_t offset) { return PlaneCell(plane & 3, offset); }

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
    for (int y = 0; y < height; ++y) DisplayRow(y, out.data() + static_cast<size_t>(y) * static_cast<size_t>(width));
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
    std::vector<uint32_t> out;
    ScreenRGBInto(out, withCursor);
    return out;
}

void ScreenRGBInto(std::vector<uint32_t>& out, bool withCursor) {
    const int width = ScreenWidth(), height = ScreenHeight();
    out.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    const bool graphics = vga.mode == 0x10 || vga.mode == 0x13;
    if (!graphics || (vga.seq[kSeqClocking] & 0x20)) return;

    uint32_t colour[256];
    for (int i = 0; i < 256; ++i) {
        const uint8_t reg = DacIndexOf(static_cast<uint8_t>(i));
        colour[i] = (static_cast<uint32_t>(DacLevelTo8(vga.dac[reg][0])) << 16) |
                    (static_cast<uint32_t>(DacLevelTo8(vga.dac[reg][1])) << 8) | DacLevelTo8(vga.dac[reg][2]);
    }
    // One row at a time into a buffer on the stack: no allocation per picture.
    uint8_t pixels[640];
    uint32_t* pixel = out.data();
    for (int y = 0; y < height; ++y) {
        DisplayRow(y, pixels);
        for (int x = 0; x < width; ++x) *pixel++ = colour[pixels[x]];
    }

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
}

uint16_t LatchedDisplayStart() { return vga.latchedStart; }

uint64_t DisplayGeneration() { return vga.generation; }

void SetFlipObserver(FlipObserver observer, void* context) {
    vga.flipObserver = observer;
    vga.flipContext = observer ? context : nullptr;
}

namespace detail {

uint8_t* VgaMemory() { return MemoryBytes(); }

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
