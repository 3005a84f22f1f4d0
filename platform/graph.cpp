// The graphics library of the 640 x 350, 16-colour editing screen. It
// writes the planes of the emulated VGA directly (bit i of a colour in
// plane i, 80 bytes a row, bit 7 leftmost), so whatever the program left
// in the VGA registers does not disturb it.
#include "platform/graph.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iostream>
#include <vector>

#include "platform/backend.h"
#include "platform/internal.h"
#include "platform/vga.h"

namespace gfx {
namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 350;
constexpr int kRowBytes = 80;
constexpr int kVgaDriver = 9;
constexpr int kEditingMode = 1;

enum : int {
    kOk = 0,
    kNotDetected = -2,
    kInvalidMode = -10,
};

struct State {
    int result;
    bool displayOpen;
    int viewX1, viewY1, viewX2, viewY2;
    bool clip;
    uint8_t colour;
    uint8_t background;
    uint16_t linePattern;  // bit 15 is the first pixel of a line
    uint8_t writeMode;     // 0 copy, 1 XOR
    uint8_t fillPattern;
    uint8_t fillColour;
    uint8_t textFont, textDirection, textSize;
};

State state;

void ResetState() {
    const bool open = state.displayOpen;
    const int result = state.result;
    state = State{};
    state.displayOpen = open;
    state.result = result;
    state.viewX1 = 0;
    state.viewY1 = 0;
    state.viewX2 = kWidth - 1;
    state.viewY2 = kHeight - 1;
    state.clip = true;
    state.colour = 15;
    state.background = 0;
    state.linePattern = 0xFFFF;
    state.writeMode = 0;
    state.fillPattern = 1;
    state.fillColour = 15;
    state.textFont = 0;
    state.textDirection = 0;
    state.textSize = 1;
}

struct Rect {
    int x1, y1, x2, y2;
    bool Contains(int64_t x, int64_t y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
};

constexpr Rect kScreen = {0, 0, kWidth - 1, kHeight - 1};

// Where drawing may land: the viewport when clipping, always the screen.
Rect DrawClip() {
    if (!state.clip) return kScreen;
    return Rect{std::max(state.viewX1, 0), std::max(state.viewY1, 0), std::min(state.viewX2, kWidth - 1),
                std::min(state.viewY2, kHeight - 1)};
}

// Byte at of plane p (the planes lie interleaved in the VGA's memory).
uint8_t& PlaneByteAt(int p, size_t at) { return pc::detail::VgaMemory()[4 * at + static_cast<size_t>(p)]; }

// A memory word of the four planes of one address: byte p all ones where
// bit p of the colour is set.
uint32_t PlaneFill(uint8_t colour) {
    uint32_t fill = 0;
    for (int p = 0; p < 4; ++p)
        if ((colour >> p) & 1) fill |= 0xFFu << (8 * p);
    return fill;
}

enum class Op { Copy, Xor, Or, And, Not };

// One pixel on the screen (absolute coordinates, already clipped).
void Pixel(int x, int y, uint8_t colour, Op op) {
    const size_t at = static_cast<size_t>(y) * kRowBytes + static_cast<size_t>(x >> 3);
    const uint8_t mask = static_cast<uint8_t>(0x80 >> (x & 7));
    if (op == Op::Not) {
        colour = static_cast<uint8_t>(~colour);
        op = Op::Copy;
    }
    for (int p = 0; p < 4; ++p) {
        uint8_t& byte = PlaneByteAt(p, at);
        const bool bit = (colour >> p) & 1;
        switch (op) {
            case Op::Copy: byte = bit ? (byte | mask) : (byte & ~mask); break;
            case Op::Xor: if (bit) byte ^= mask; break;
            case Op::Or: if (bit) byte |= mask; break;
            case Op::And: if (!bit) byte &= ~mask; break;
            case Op::Not: break;
        }
    }
}

uint8_t ReadPixel(int x, int y) {
    if (!kScreen.Contains(x, y)) return 0;
    const size_t at = static_cast<size_t>(y) * kRowBytes + static_cast<size_t>(x >> 3);
    const int bit = 7 - (x & 7);
    uint8_t colour = 0;
    for (int p = 0; p < 4; ++p) colour |= static_cast<uint8_t>(((PlaneByteAt(p, at) >> bit) & 1) << p);
    return colour;
}

// A horizontal run x1..x2 of row y in colour (copy), clipped to clip.
void Span(int x1, int x2, int y, uint8_t colour, const Rect& clip) {
    if (y < clip.y1 || y > clip.y2) return;
    if (x1 > x2) std::swap(x1, x2);
    x1 = std::max(x1, clip.x1);
    x2 = std::min(x2, clip.x2);
    if (x1 > x2) return;
    const size_t row = static_cast<size_t>(y) * kRowBytes;
    const int firstByte = x1 >> 3, lastByte = x2 >> 3;
    const uint8_t leftMask = static_cast<uint8_t>(0xFF >> (x1 & 7));
    const uint8_t rightMask = static_cast<uint8_t>(0xFF << (7 - (x2 & 7)));
    // The four planes of an address are one word of the memory: plane p's
    // byte of it all ones where bit p of the colour is set.
    const uint32_t fill = PlaneFill(colour);
    uint32_t* const words = reinterpret_cast<uint32_t*>(pc::detail::VgaMemory()) + row;
    auto put = [&](int index, uint8_t mask) {
        const uint32_t wordMask = mask * 0x01010101u;
        words[index] = (words[index] & ~wordMask) | (fill & wordMask);
    };
    if (firstByte == lastByte) {
        put(firstByte, leftMask & rightMask);
        return;
    }
    put(firstByte, leftMask);
    std::fill(words + firstByte + 1, words + lastByte, fill);
    put(lastByte, rightMask);
}

void Filled(int x1, int y1, int x2, int y2, uint8_t colour, const Rect& clip) {
    if (y1 > y2) std::swap(y1, y2);
    for (int y = std::max(y1, clip.y1); y <= std::min(y2, clip.y2); ++y) Span(x1, x2, y, colour, clip);
}

uint8_t FillColour() { return state.fillPattern == 0 ? state.background : state.fillColour; }

struct Pt {
    int x, y;
};

// Where the pixels of a figure go, in the current colour and write mode:
// in copy mode straight into the planes; in XOR mode each pixel once,
// however many parts of the figure pass through it (a polyline's corners
// and crossings, the borders of an arc's octants), so that drawing the
// figure again removes it. One plotter per figure.
class Plotter {
public:
    Plotter()
        : clip_(DrawClip()),
          fill_(PlaneFill(state.colour)),
          xor_(state.writeMode == 1),
          words_(reinterpret_cast<uint32_t*>(pc::detail::VgaMemory())) {}
    ~Plotter() {
        for (uint32_t i = 0; i < touchedCount_; ++i) seen_[touched_[i]] = 0;
        touchedCount_ = 0;
        pc::detail::VgaMarkChanged();
    }
    Plotter(const Plotter&) = delete;
    Plotter& operator=(const Plotter&) = delete;

    const Rect& Clip() const { return clip_; }

    // A pixel within the clip.
    void operator()(int x, int y) {
        const uint32_t at = static_cast<uint32_t>(y) * kRowBytes + static_cast<uint32_t>(x >> 3);
        const uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
        if (xor_) {
            Flip(words_, fill_, seen_, touched_, touchedCount_, at, bit);
        } else {
            Store(words_, fill_, at, bit);
        }
    }

    // The two kinds of store, for walks that keep what they need in
    // registers: a pixel (bit of the byte at `at` of each plane) stored in
    // the fill's colour; or flipped by it, unless the figure has flipped
    // it already (a byte that gets its first pixel is noted, so that
    // `seen` is cleared again after the figure).
    static void Store(uint32_t* words, uint32_t fill, uint32_t at, uint8_t bits) {
        const uint32_t mask = bits * 0x01010101u;
        words[at] = (words[at] & ~mask) | (fill & mask);
    }
    static void Flip(uint32_t* words, uint32_t fill, uint8_t* seen, uint32_t* touched, uint32_t& count, uint32_t at,
                     uint8_t bit) {
        // Without a branch: a pixel flipped already flips nothing.
        const uint8_t was = seen[at];
        touched[count] = at;
        count += was == 0;
        seen[at] = static_cast<uint8_t>(was | bit);
        words[at] ^= fill & ((bit & ~was) * 0x01010101u);
    }

    bool Copies() const { return !xor_; }
    uint32_t* Words() const { return words_; }
    uint32_t Fill() const { return fill_; }
    static uint8_t* Seen() { return seen_; }
    static uint32_t* Touched() { return touched_; }
    static uint32_t& TouchedCount() { return touchedCount_; }

private:
    Rect clip_;
    uint32_t fill_;
    bool xor_;
    uint32_t* words_;
    // The pixels an XOR figure has flipped, a bit each laid out like a
    // plane, and the bytes of it in use, cleared again after the figure.
    static inline uint8_t seen_[kRowBytes * kHeight] = {};
    static inline uint32_t touched_[kRowBytes * kHeight] = {};
    static inline uint32_t touchedCount_ = 0;
};

// What a walk does with each pixel: store it in copy mode, or flip it in
// XOR mode (unless the figure has flipped it already). The walk keeps
// these in registers, apart from the plotter, which the stores could
// otherwise be taken to change.
struct StorePixel {
    uint32_t* words;
    uint32_t fill;

    void operator()(int x, int y) {
        Plotter::Store(words, fill, static_cast<uint32_t>(y) * kRowBytes + static_cast<uint32_t>(x >> 3),
                       static_cast<uint8_t>(0x80 >> (x & 7)));
    }
};

struct FlipPixel {
    uint32_t* words;
    uint32_t fill;
    uint8_t* seen;
    uint32_t* touched;
    uint32_t touchedCount;

    void operator()(int x, int y) {
        Plotter::Flip(words, fill, seen, touched, touchedCount,
                      static_cast<uint32_t>(y) * kRowBytes + static_cast<uint32_t>(x >> 3),
                      static_cast<uint8_t>(0x80 >> (x & 7)));
    }
};

// A walk whose minor coordinate stays inside the clip: `count` steps, the
// major coordinate moving by `step` each, the minor one by `minorStep`
// whenever the remainder wraps. The pattern is turned so that its top bit
// is the first step's (a solid walk tests none).
struct InsideWalk {
    int64_t count;
    int along, step, minor, minorStep;
    int64_t rest, twoMinor, twoMajor;
    uint16_t pattern;
};

template <bool XMajor, bool Solid, typename Put>
Put StepInside(InsideWalk w, Put put) {
    uint16_t pattern = w.pattern;
    for (int64_t k = 0; k < w.count; ++k, w.along += w.step) {
        if (Solid || (pattern & 0x8000)) {
            if (XMajor) {
                put(w.along, w.minor);
            } else {
                put(w.minor, w.along);
            }
        }
        if (!Solid) pattern = static_cast<uint16_t>(pattern << 1 | pattern >> 15);
        // Without a branch: where a line wraps follows no pattern a
        // processor would guess.
        w.rest += w.twoMinor;
        const bool wraps = w.rest >= w.twoMajor;
        w.rest -= wraps ? w.twoMajor : 0;
        w.minor += wraps ? w.minorStep : 0;
    }
    return put;
}

// A dotted walk (a pattern of every second pixel, its top bit set): only
// the steps it draws, two at a time, the remainder wrapping at most twice.
template <bool XMajor, typename Put>
Put StepDotted(InsideWalk w, Put put) {
    const int64_t twoStepsMinor = 2 * w.twoMinor;
    const int twoSteps = 2 * w.step;
    for (int64_t k = 0; k < w.count; k += 2, w.along += twoSteps) {
        if (XMajor) {
            put(w.along, w.minor);
        } else {
            put(w.minor, w.along);
        }
        w.rest += twoStepsMinor;
        for (int wrap = 0; wrap < 2; ++wrap) {
            const bool wraps = w.rest >= w.twoMajor;
            w.rest -= wraps ? w.twoMajor : 0;
            w.minor += wraps ? w.minorStep : 0;
        }
    }
    return put;
}

template <typename Put>
Put StepWith(bool xMajor, InsideWalk w, Put put) {
    if (w.pattern == 0xAAAA || w.pattern == 0x5555) {
        if (w.pattern == 0x5555) {
            // The first step draws nothing: the walk starts at the second.
            if (w.count == 1) return put;
            w.count -= 1;
            w.along += w.step;
            w.rest += w.twoMinor;
            if (w.rest >= w.twoMajor) {
                w.rest -= w.twoMajor;
                w.minor += w.minorStep;
            }
        }
        return xMajor ? StepDotted<true>(w, put) : StepDotted<false>(w, put);
    }
    const bool solid = w.pattern == 0xFFFF;
    if (xMajor) return solid ? StepInside<true, true>(w, put) : StepInside<true, false>(w, put);
    return solid ? StepInside<false, true>(w, put) : StepInside<false, false>(w, put);
}

// A solid walk along rows (x major) in copy mode: the pixels that fall in
// one byte of a row are stored together, one read, change and write for
// them all instead of one each, each waiting on the one before.
void StoreAlongRows(uint32_t* words, uint32_t fill, InsideWalk w) {
    int x = w.along, y = w.minor;
    uint32_t at = static_cast<uint32_t>(y) * kRowBytes + static_cast<uint32_t>(x >> 3);
    uint32_t bits = 0;
    for (int64_t k = 0; k < w.count; ++k) {
        bits |= 0x80u >> (x & 7);
        x += w.step;
        w.rest += w.twoMinor;
        const bool wraps = w.rest >= w.twoMajor;
        w.rest -= wraps ? w.twoMajor : 0;
        y += wraps ? w.minorStep : 0;
        // Where the next pixel would go (past the last one, never stored).
        const uint32_t next = static_cast<uint32_t>(y) * kRowBytes + static_cast<uint32_t>(x >> 3);
        if (next != at) {
            Plotter::Store(words, fill, at, static_cast<uint8_t>(bits));
            bits = 0;
            at = next;
        }
    }
    if (bits != 0) Plotter::Store(words, fill, at, static_cast<uint8_t>(bits));
}

// A walk that stays inside the clip: no pixel tested but for the pattern.
void StepKnownInside(Plotter& plot, bool xMajor, const InsideWalk& w) {
    if (plot.Copies()) {
        if (xMajor && w.pattern == 0xFFFF) {
            StoreAlongRows(plot.Words(), plot.Fill(), w);
        } else {
            StepWith(xMajor, w, StorePixel{plot.Words(), plot.Fill()});
        }
        return;
    }
    const FlipPixel done =
        StepWith(xMajor, w, FlipPixel{plot.Words(), plot.Fill(), Plotter::Seen(), Plotter::Touched(), Plotter::TouchedCount()});
    Plotter::TouchedCount() = done.touchedCount;
}

// The pattern turned so that its top bit is that of step i.
uint16_t PatternFrom(uint16_t pattern, int64_t i) {
    const int turn = int(i & 15);
    return static_cast<uint16_t>(turn == 0 ? pattern : (pattern << turn | pattern >> (16 - turn)));
}

// Bresenham from (x1, y1) to (x2, y2), both ends included, honouring the
// line pattern (counted from the first end), plotting the pixels within
// the clip. Pixel i of the walk along the major axis lies
// floor((2 i minor + major) / (2 major)) steps along the minor axis: the
// closed form of the error-stepping walk. Started from it at the first
// step inside the clip and stepped on from there, the walk covers a line
// whose ends lie far off the screen only where it can be seen, with the
// very pixels and pattern of the whole walk.
void WalkLine(int64_t x1, int64_t y1, int64_t x2, int64_t y2, Plotter& plot) {
    const Rect& clip = plot.Clip();
    const uint16_t pattern = state.linePattern;
    const int64_t a = x2 > x1 ? x2 - x1 : x1 - x2;
    const int64_t b = y2 > y1 ? y2 - y1 : y1 - y2;
    const int64_t sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    const bool xMajor = a >= b;
    const int64_t major = xMajor ? a : b, minor = xMajor ? b : a;
    const int64_t twoMajor = 2 * major, twoMinor = 2 * minor;
    // Most lines of a drawing have both ends inside the clip: walked
    // whole, from the first end. (Each end tested with one unsigned
    // comparison a coordinate, no branch between them.)
    const uint64_t width = uint64_t(int64_t(clip.x2) - clip.x1), height = uint64_t(int64_t(clip.y2) - clip.y1);
    const bool inside = (uint64_t(x1 - clip.x1) <= width) & (uint64_t(y1 - clip.y1) <= height) &
                        (uint64_t(x2 - clip.x1) <= width) & (uint64_t(y2 - clip.y1) <= height);
    if (inside && clip.x1 <= clip.x2 && clip.y1 <= clip.y2) {
        StepKnownInside(plot, xMajor,
                        InsideWalk{major + 1, int(xMajor ? x1 : y1), int(xMajor ? sx : sy), int(xMajor ? y1 : x1),
                                   int(xMajor ? sy : sx), major, twoMinor, twoMajor, pattern});
        return;
    }
    // The steps whose major coordinate lies within the clip.
    const int64_t start = xMajor ? x1 : y1, step = xMajor ? sx : sy;
    const int64_t low = xMajor ? clip.x1 : clip.y1, high = xMajor ? clip.x2 : clip.y2;
    int64_t first = step > 0 ? low - start : start - high;
    int64_t last = step > 0 ? high - start : start - low;
    first = std::max<int64_t>(first, 0);
    last = std::min(last, major);
    // And of those the ones whose minor coordinate lies within it too. The
    // minor coordinate is the start's moved `across` steps, and across
    // never falls from 0 at the first end to minor at the last: the first
    // step at which across reaches A is ceil((2A - 1) major / (2 minor)),
    // the last at which it is still B is ceil((2B + 1) major / (2 minor)) - 1.
    const int64_t minorStart = xMajor ? y1 : x1, minorStep = xMajor ? sy : sx;
    const int64_t minorLow = xMajor ? clip.y1 : clip.x1, minorHigh = xMajor ? clip.y2 : clip.x2;
    const int64_t acrossLow = std::max<int64_t>(minorStep > 0 ? minorLow - minorStart : minorStart - minorHigh, 0);
    const int64_t acrossHigh = std::min(minorStep > 0 ? minorHigh - minorStart : minorStart - minorLow, minor);
    if (acrossLow > acrossHigh) return;
    if (minor > 0) {
        auto ceilDiv = [](__int128 n, __int128 d) { return (n + d - 1) / d; };
        const __int128 reach = acrossLow == 0 ? 0 : ceilDiv(__int128(2 * acrossLow - 1) * major, twoMinor);
        const __int128 leave = ceilDiv(__int128(2 * acrossHigh + 1) * major, twoMinor) - 1;
        first = std::max<int64_t>(first, int64_t(std::min<__int128>(reach, major + 1)));
        last = std::min<int64_t>(last, int64_t(std::min<__int128>(leave, major)));
    }
    if (first > last) return;
    // across = floor(n / (2 major)) with n = 2 i minor + major: its whole
    // part and remainder at the first step, then n grows by 2 minor a step
    // (never more than 2 major, so the remainder wraps at most once).
    int64_t across = 0, rest = major;
    if (first != 0) {
        const __int128 n = __int128(2) * first * minor + major;
        across = int64_t(n / twoMajor);
        rest = int64_t(n % twoMajor);
    }
    StepKnownInside(plot, xMajor,
                    InsideWalk{last - first + 1, int(start + step * first), int(step),
                               int(minorStart + minorStep * across), int(minorStep), rest, twoMinor, twoMajor,
                               PatternFrom(pattern, first)});
}

void WalkPoly(int count, const Point* points, bool close, Plotter& plot) {
    if (count <= 0 || !points) return;
    // Absolute coordinates in 64 bits: any 32-bit point plus the viewport.
    auto x = [&](int i) { return int64_t(points[i].x) + state.viewX1; };
    auto y = [&](int i) { return int64_t(points[i].y) + state.viewY1; };
    if (count == 1) {
        WalkLine(x(0), y(0), x(0), y(0), plot);
        return;
    }
    for (int i = 0; i + 1 < count; ++i) WalkLine(x(i), y(i), x(i + 1), y(i + 1), plot);
    if (close) WalkLine(x(count - 1), y(count - 1), x(0), y(0), plot);
}

// Image buffers: width and height as two little-endian 16-bit words, then
// the rows, two pixels a byte (the left one in the high nibble), each row
// starting on a new byte.
constexpr uint32_t kImageHeader = 4;

uint32_t ImageBytes(int width, int height) {
    return kImageHeader + static_cast<uint32_t>((width + 1) / 2) * static_cast<uint32_t>(height);
}

void StoreHeader(uint8_t* buffer, int width, int height) {
    buffer[0] = static_cast<uint8_t>(width);
    buffer[1] = static_cast<uint8_t>(width >> 8);
    buffer[2] = static_cast<uint8_t>(height);
    buffer[3] = static_cast<uint8_t>(height >> 8);
}

}  // namespace

int RegisterDriver() { return 0; }

void Init(int16_t& driver, int16_t& mode, const std::string& driverPath) {
    std::string reason;
    if (!pc::detail::CurrentBackend().OpenDisplay(reason)) {
        state.result = kNotDetected;
        driver = static_cast<int16_t>(kNotDetected);
        std::cerr << reason << std::endl;
        return;
    }
    state.displayOpen = true;
    state.result = kOk;
    driver = kVgaDriver;
    mode = kEditingMode;
    SetMode(kEditingMode);
}

int Result() { return state.result; }

void SetMode(int16_t mode) {
    if (mode != kEditingMode) {
        state.result = kInvalidMode;
        return;
    }
    pc::BiosSetVideoMode(0x10);
    ResetState();
    state.result = kOk;
}

void Close() {
    pc::BiosSetVideoMode(0x03);
    if (state.displayOpen) {
        pc::detail::CurrentBackend().CloseDisplay();
        state.displayOpen = false;
    }
}

int16_t MaxX() { return kWidth - 1; }
int16_t MaxY() { return kHeight - 1; }

void SetBackgroundColour(uint8_t colour) { state.background = colour & 15; }

void ClearDevice() {
    uint32_t* const words = reinterpret_cast<uint32_t*>(pc::detail::VgaMemory());
    std::fill(words, words + static_cast<size_t>(kRowBytes) * kHeight, PlaneFill(state.background));
    pc::detail::VgaMarkChanged();
}

void SetViewport(int16_t x1, int16_t y1, int16_t x2, int16_t y2, bool clip) {
    state.viewX1 = x1;
    state.viewY1 = y1;
    state.viewX2 = x2;
    state.viewY2 = y2;
    state.clip = clip;
}

void SetPaletteRegister(uint8_t reg, uint8_t r, uint8_t g, uint8_t b) { pc::BiosSetDacRegister(reg, r, g, b); }

void SetColour(uint8_t colour) { state.colour = colour & 15; }
uint8_t Colour() { return state.colour; }

void SetLineStyle(uint8_t style, uint16_t pattern, uint8_t thickness) {
    switch (style) {
        case 0: state.linePattern = 0xFFFF; break;
        case 1: state.linePattern = 0xAAAA; break;  // every second pixel
        case 2: state.linePattern = 0xFF18; break;  // long dash, short dash
        case 3: state.linePattern = 0xF0F0; break;  // dashes
        case 4: state.linePattern = pattern; break;
        default: break;
    }
}

void SetWriteMode(uint8_t mode) { state.writeMode = mode == 1 ? 1 : 0; }

void SetFillStyle(uint8_t pattern, uint8_t colour) {
    state.fillPattern = pattern;
    state.fillColour = colour & 15;
}

void PutPixel(int16_t x, int16_t y, uint8_t colour) {
    const int ax = x + state.viewX1, ay = y + state.viewY1;
    if (DrawClip().Contains(ax, ay)) Pixel(ax, ay, colour & 15, Op::Copy);
    pc::detail::VgaMarkChanged();
}

uint8_t GetPixel(int16_t x, int16_t y) { return ReadPixel(x + state.viewX1, y + state.viewY1); }

void Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    Plotter plot;
    WalkLine(int64_t(x1) + state.viewX1, int64_t(y1) + state.viewY1, int64_t(x2) + state.viewX1,
             int64_t(y2) + state.viewY1, plot);
}

void Arc(int16_t x, int16_t y, int16_t start, int16_t end, uint16_t radius) {
    const int cx = x + state.viewX1, cy = y + state.viewY1;
    // The arc runs counter-clockwise from start to end; bring start into
    // 0..359 and end to at most one turn after it.
    int s = start % 360;
    if (s < 0) s += 360;
    int e = end - (start - s);
    while (e < s) e += 360;
    const bool full = e - s >= 360;

    // The whole circle by the midpoint method, then the pixels whose
    // direction from the centre lies within the arc.
    std::vector<Pt> circle;
    const int r = radius;
    if (r == 0) {
        circle.push_back({cx, cy});
    } else {
        int px = r, py = 0, err = 1 - r;
        while (px >= py) {
            const Pt octants[8] = {{px, py}, {py, px}, {-py, px}, {-px, py},
                                   {-px, -py}, {-py, -px}, {py, -px}, {px, -py}};
            for (const Pt& o : octants) circle.push_back({cx + o.x, cy + o.y});
            ++py;
            if (err < 0) {
                err += 2 * py + 1;
            } else {
                --px;
                err += 2 * (py - px) + 1;
            }
        }
    }
    std::vector<Pt> points;
    constexpr double kDegrees = 180.0 / 3.14159265358979323846;
    constexpr double kSlack = 1e-9;
    for (const Pt& p : circle) {
        bool inside = full || r == 0;
        if (!inside) {
            // Screen y grows downwards, angles grow counter-clockwise.
            double a = std::atan2(-(p.y - cy), p.x - cx) * kDegrees;
            if (a < 0) a += 360.0;
            inside = (a >= s - kSlack && a <= e + kSlack) || (a + 360.0 >= s - kSlack && a + 360.0 <= e + kSlack);
        }
        if (inside) points.push_back(p);
    }
    // Octant borders give some pixels twice; copy mode does not mind and
    // XOR mode draws them once.
    Plotter plot;
    for (const Pt& p : points)
        if (plot.Clip().Contains(p.x, p.y)) plot(p.x, p.y);
}

void Bar(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    Filled(x1 + state.viewX1, y1 + state.viewY1, x2 + state.viewX1, y2 + state.viewY1, FillColour(), DrawClip());
    pc::detail::VgaMarkChanged();
}

void DrawPoly(int count, const Point* points) {
    Plotter plot;
    WalkPoly(count, points, false, plot);
}

void DrawLines(int count, const Point* ends) {
    if (count <= 0 || !ends) return;
    Plotter plot;
    for (int i = 0; i < count; ++i) {
        const Point& a = ends[2 * i];
        const Point& b = ends[2 * i + 1];
        WalkLine(int64_t(a.x) + state.viewX1, int64_t(a.y) + state.viewY1, int64_t(b.x) + state.viewX1,
                 int64_t(b.y) + state.viewY1, plot);
    }
}

void DrawLinesAt(int lineCount, const Point* ends, int placeCount, const Point* places) {
    if (lineCount <= 0 || placeCount <= 0 || !ends || !places) return;
    bool small = true;
    for (int i = 0; i < 2 * lineCount; ++i)
        small = small && ends[i].x >= -8 && ends[i].x <= 7 && ends[i].y >= -8 && ends[i].y <= 7;
    std::vector<Point> moved;
    auto asLines = [&](const Point& at) {
        for (int i = 0; i < 2 * lineCount; ++i) moved.push_back(Point{ends[i].x + at.x, ends[i].y + at.y});
    };
    Plotter plot;
    if (!small || !plot.Copies() || state.linePattern != 0xFFFF) {
        for (int p = 0; p < placeCount; ++p) asLines(places[p]);
        DrawLines(lineCount * placeCount, moved.data());
        return;
    }
    // The figure's pixels, a row of 16 bits (x -8 to 7, -8 the top bit)
    // for each y from -8 to 7, walked as a line inside the clip is.
    uint32_t rows[16] = {};
    for (int i = 0; i < lineCount; ++i) {
        const Point& a = ends[2 * i];
        const Point& b = ends[2 * i + 1];
        const int64_t dx = b.x > a.x ? b.x - a.x : a.x - b.x, dy = b.y > a.y ? b.y - a.y : a.y - b.y;
        const bool xMajor = dx >= dy;
        const int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
        const int64_t major = xMajor ? dx : dy, minor = xMajor ? dy : dx;
        const InsideWalk walk{major + 1,  xMajor ? a.x : a.y, xMajor ? sx : sy, xMajor ? a.y : a.x,
                              xMajor ? sy : sx, major,      2 * minor,        2 * major,
                              0xFFFF};
        StepWith(xMajor, walk, [&rows](int x, int y) { rows[y + 8] |= 0x8000u >> (x + 8); });
    }
    int top = 16, bottom = -1;
    for (int r = 0; r < 16; ++r)
        if (rows[r] != 0) {
            top = std::min(top, r);
            bottom = r;
        }
    const Rect& clip = plot.Clip();
    for (int p = 0; p < placeCount; ++p) {
        const int64_t ox = int64_t(places[p].x) + state.viewX1, oy = int64_t(places[p].y) + state.viewY1;
        if (ox - 8 < clip.x1 || ox + 7 > clip.x2 || oy + top - 8 < clip.y1 || oy + bottom - 8 > clip.y2) {
            asLines(places[p]);
            continue;
        }
        // Each row's 16 bits moved to where x - 8 falls in its byte: at
        // most three bytes.
        const int left = int(ox) - 8;
        const uint32_t shift = uint32_t(left & 7);
        for (int r = top; r <= bottom; ++r) {
            if (rows[r] == 0) continue;
            const uint32_t bits = rows[r] << 8 >> shift;  // 24 bits, the first byte's top bit at x & ~7
            const uint32_t at = uint32_t(oy + r - 8) * kRowBytes + uint32_t(left >> 3);
            for (uint32_t k = 0; k < 3; ++k) {
                const uint8_t byte = uint8_t(bits >> (16 - 8 * k));
                if (byte != 0) Plotter::Store(plot.Words(), plot.Fill(), at + k, byte);
            }
        }
    }
    // The places where the figure reaches past the clip: as separate lines.
    if (!moved.empty()) DrawLines(int(moved.size() / 2), moved.data());
}

void FillPoly(int count, const Point* points) {
    if (count <= 0 || !points) return;
    const Rect clip = DrawClip();
    auto px = [&](int i) { return int64_t(points[i].x) + state.viewX1; };
    auto py = [&](int i) { return int64_t(points[i].y) + state.viewY1; };
    int64_t top = py(0), bottom = top;
    for (int i = 1; i < count; ++i) {
        top = std::min(top, py(i));
        bottom = std::max(bottom, py(i));
    }
    // Even-odd rule, sampled at each row: an edge counts for the rows from
    // its upper end up to, not including, its lower end. Crossings are
    // exact: the whole part of x and whether a fraction is left. Sorting by
    // both puts every crossing in its place as far as the pixels go (the
    // order among crossings between the same two pixels changes nothing).
    struct Crossing {
        int64_t whole;
        bool fraction;
        bool operator<(const Crossing& o) const {
            return whole != o.whole ? whole < o.whole : fraction < o.fraction;
        }
    };
    const uint8_t fill = FillColour();
    std::vector<Crossing> crossings;
    for (int64_t y = std::max<int64_t>(top, clip.y1); y <= std::min<int64_t>(bottom, clip.y2); ++y) {
        crossings.clear();
        for (int i = 0; i < count; ++i) {
            const int j = (i + 1) % count;
            int64_t ax = px(i), ay = py(i), bx = px(j), by = py(j);
            if (ay == by) continue;
            if (ay > by) {
                std::swap(ax, bx);
                std::swap(ay, by);
            }
            if (y < ay || y >= by) continue;
            // x = ax + (bx - ax) (y - ay) / (by - ay), rounded down.
            const __int128 num = __int128(bx - ax) * (y - ay);
            const int64_t den = by - ay;
            __int128 whole = num / den, rest = num % den;
            if (rest < 0) {
                whole -= 1;
                rest += den;
            }
            crossings.push_back({ax + int64_t(whole), rest != 0});
        }
        std::sort(crossings.begin(), crossings.end());
        for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
            const int64_t xl = std::max<int64_t>(crossings[i].whole + (crossings[i].fraction ? 1 : 0), clip.x1);
            const int64_t xr = std::min<int64_t>(crossings[i + 1].whole, clip.x2);
            if (xl <= xr) Span(int(xl), int(xr), int(y), fill, clip);
        }
    }
    Plotter plot;
    WalkPoly(count, points, true, plot);
}

void SetTextStyle(uint8_t font, uint8_t direction, uint8_t size) {
    state.textFont = font;
    state.textDirection = direction;
    state.textSize = size == 0 ? 1 : std::min<uint8_t>(size, 10);
}

int16_t TextWidth(const std::string& text) {
    return static_cast<int16_t>(text.size() * 8u * state.textSize);
}

int16_t TextHeight(const std::string& text) { return static_cast<int16_t>(8 * state.textSize); }

void OutText(int16_t x, int16_t y, const std::string& text) {
    const Rect clip = DrawClip();
    const int size = state.textSize;
    int left = x + state.viewX1;
    const int top = y + state.viewY1;
    for (unsigned char ch : text) {
        const uint8_t* glyph = FontGlyph(ch);
        for (int row = 0; row < 8; ++row)
            for (int col = 0; col < 8; ++col) {
                if (!(glyph[row] & (0x80 >> col))) continue;
                for (int dy = 0; dy < size; ++dy)
                    for (int dx = 0; dx < size; ++dx) {
                        const int px = left + col * size + dx, py = top + row * size + dy;
                        if (clip.Contains(px, py)) Pixel(px, py, state.colour, Op::Copy);
                    }
            }
        left += 8 * size;
    }
    pc::detail::VgaMarkChanged();
}

// Stores an image of width x height in the saved format: the header, then
// rows of two pixels a byte, the left pixel in the high nibble.
template <typename PixelAt>
void PackImage(void* buffer, int width, int height, PixelAt pixelAt) {
    auto* out = static_cast<uint8_t*>(buffer);
    StoreHeader(out, width, height);
    uint8_t* data = out + kImageHeader;
    const int rowBytes = (width + 1) / 2;
    for (int row = 0; row < height; ++row) {
        uint8_t* line = data + static_cast<size_t>(row) * static_cast<size_t>(rowBytes);
        std::memset(line, 0, static_cast<size_t>(rowBytes));
        for (int col = 0; col < width; ++col) {
            const uint8_t colour = pixelAt(col, row);
            line[col / 2] |= static_cast<uint8_t>((col & 1) ? colour : colour << 4);
        }
    }
}

uint32_t ImageSize(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    return ImageBytes(std::abs(x2 - x1) + 1, std::abs(y2 - y1) + 1);
}

void GetImage(int16_t x1, int16_t y1, int16_t x2, int16_t y2, void* buffer) {
    if (!buffer) return;
    const int left = std::min(x1, x2) + state.viewX1, top = std::min(y1, y2) + state.viewY1;
    const int width = std::abs(x2 - x1) + 1, height = std::abs(y2 - y1) + 1;
    PackImage(buffer, width, height,
              [&](int col, int row) { return ReadPixel(left + col, top + row); });
}

void PutImage(int16_t x, int16_t y, const void* buffer, uint8_t mode) {
    if (!buffer) return;
    const auto* in = static_cast<const uint8_t*>(buffer);
    const int width = in[0] | (in[1] << 8), height = in[2] | (in[3] << 8);
    const uint8_t* data = in + kImageHeader;
    const int rowBytes = (width + 1) / 2;
    const int left = x + state.viewX1, top = y + state.viewY1;
    Op op = Op::Copy;
    switch (mode) {
        case 1: op = Op::Xor; break;
        case 2: op = Op::Or; break;
        case 3: op = Op::And; break;
        case 4: op = Op::Not; break;
        default: break;
    }
    for (int row = 0; row < height; ++row) {
        const int py = top + row;
        if (py < 0 || py >= kHeight) continue;
        const uint8_t* line = data + static_cast<size_t>(row) * static_cast<size_t>(rowBytes);
        for (int col = 0; col < width; ++col) {
            const int px = left + col;
            if (px < 0 || px >= kWidth) continue;
            const uint8_t colour = (col & 1) ? (line[col / 2] & 15) : (line[col / 2] >> 4);
            Pixel(px, py, colour, op);
        }
    }
    pc::detail::VgaMarkChanged();
}

void MakeImage(int16_t width, int16_t height, const uint8_t* pixels, void* buffer) {
    if (!buffer || width <= 0 || height <= 0) return;
    PackImage(buffer, width, height, [&](int col, int row) -> uint8_t {
        return pixels ? (pixels[static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(col)] & 15)
                      : 0;
    });
}

}  // namespace gfx

namespace pc::detail {

void GraphReset() {
    gfx::state.displayOpen = false;
    gfx::state.result = gfx::kOk;
    gfx::ResetState();
}

}  // namespace pc::detail
