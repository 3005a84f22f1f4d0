// The playback display: mode switch and return, pages and flips, the
// retrace-locked timer and the scan-line polygon filler.
#include "replay/replay_display.h"

#include <algorithm>

#include "document/anim_model.h"
#include "gui/screen.h"
#include "gui/vga_helpers.h"
#include "platform/machine.h"
#include "platform/mouse.h"
#include "platform/vga.h"

uint16_t RowOffset[241];
uint16_t DrawPage = 0x0000;
uint16_t QueuedPage = 0x4000;
uint16_t ShownPage = 0x8000;
uint8_t SavedVideoMode = 0;
bool ManageScreen = true;
uint16_t TimerDivisor = 1;
int16_t TimerOffset = -300;
uint16_t TimerCount = 0;
uint16_t InterruptCounter = 0;
void (*TickHook)() = nullptr;
pc::InterruptHandler SavedTimerVector = nullptr;
SpanRowEntry SpanRow[200];
int16_t MinRow = 200;
int16_t MaxRow = 0;

// Index 0 is never used: a span starting on a byte boundary has no
// partial left byte, one ending on a boundary no partial right byte.
const uint8_t LeftEndMask[4] = {0x0F, 0x0E, 0x0C, 0x08};
const uint8_t RightEndMask[4] = {0x00, 0x01, 0x03, 0x07};

namespace {

constexpr uint16_t kSequencer = 0x3C4;
constexpr uint16_t kGraphics = 0x3CE;
constexpr uint16_t kCrtc = 0x3D4;
constexpr uint8_t kReplayMode = 0x13;
constexpr int kRows = 200;
constexpr int kColumns = 320;
constexpr uint32_t kPageBytes = 16000;
// Spans handed to the VGA in one call.
constexpr uint32_t kSpanBatch = 256;
// Timer input clocks in one 70 Hz display refresh.
using pc::kRefreshClocks;

// Index/data register pairs are written with interrupts off so that a
// timer interrupt between the two writes cannot change the index.
void WriteRegister(uint16_t indexPort, uint8_t index, uint8_t value) {
    pc::DisableInterrupts();
    pc::PortOut(indexPort, index);
    pc::PortOut(indexPort + 1, value);
    pc::EnableInterrupts();
}

void ModifyRegister(uint16_t indexPort, uint8_t index, uint8_t clearBits, uint8_t setBits) {
    pc::DisableInterrupts();
    pc::PortOut(indexPort, index);
    uint8_t value = pc::PortIn(indexPort + 1);
    value = uint8_t((value & ~clearBits) | setBits);
    pc::PortOut(indexPort + 1, value);
    pc::EnableInterrupts();
}

void SetMapMask(uint8_t mask) {
    WriteRegister(kSequencer, 2, mask);
}

// Rows that may hold crossings since the last BeginPolygon: only these
// need emptying again. Every row at start-up.
int dirtyFirst = 0;
int dirtyLast = kRows - 1;

void AppendCrossing(SpanRowEntry& entry, int16_t x) {
    const unsigned count = uint16_t(entry.count);
    if (count < kMaxRowCrossings) {
        entry.x[count] = x;
        entry.count = int16_t(count + 1);
    } else if (count == unsigned(kMaxRowCrossings)) {
        // Counting stops one past the capacity: such a row is known to be
        // incomplete and is left empty by FillPolygon.
        entry.count = int16_t(count + 1);
    }
}

// 65536 div dy for the edge heights of on-screen faces: a division per
// edge would cost more than walking a short edge's rows.
constexpr int kSlopeTableRows = 2 * kRows;
struct SlopeTable {
    int32_t perRow[kSlopeTableRows];
    constexpr SlopeTable() : perRow() {
        for (int dy = 1; dy < kSlopeTableRows; ++dy) perRow[dy] = 65536 / dy;
    }
};
constexpr SlopeTable kSlopes;

// The 16.16 step per row of an edge from x xt down dy (> 0) rows to x
// xb, in 32 bits; products that do not fit wrap as on the 32-bit
// registers the arithmetic was designed for.
inline uint32_t EdgeStep(int xt, int xb, int dy) {
    const int64_t n = int64_t(xb) - xt + 1;
    int64_t slope;
    if (dy == 1) {
        slope = (int64_t(xb) - xt) * 65536;
    } else if (dy == 2) {
        slope = n * 32767;
    } else {
        slope = n * (dy < kSlopeTableRows ? kSlopes.perRow[dy] : 65536 / dy);
    }
    return uint32_t(slope);
}

}  // namespace

void InitReplayDisplay() {
    DrawPage = 0x0000;
    QueuedPage = 0x4000;
    ShownPage = 0x8000;
    SavedVideoMode = 0;
    TimerDivisor = 1;
    TimerOffset = -300;
    TimerCount = 0;
    InterruptCounter = 0;
    TickHook = nullptr;
    SavedTimerVector = nullptr;
    BeginPolygon();
}

void ScreenOff() {
    ModifyRegister(kSequencer, 1, 0x00, 0x20);
}

void ScreenOn() {
    ModifyRegister(kSequencer, 1, 0x20, 0x00);
}

void EnterReplayMode() {
    if (ManageScreen) ScreenOff();
    for (int r = 0; r <= 240; ++r) RowOffset[r] = uint16_t(r * 80);
    SavedVideoMode = pc::BiosGetVideoMode();
    if (SavedVideoMode != kReplayMode) {
        pc::BiosSetVideoMode(kReplayMode);
        // Unchain: four planes side by side instead of every fourth byte.
        ModifyRegister(kSequencer, 4, 0x08, 0x04);  // chain-4 off, odd/even off
        ModifyRegister(kGraphics, 5, 0x10, 0x00);   // host odd/even off
        ModifyRegister(kGraphics, 6, 0x02, 0x00);   // chain odd maps off
        ModifyRegister(kCrtc, 0x14, 0x40, 0x00);    // double-word addressing off
        ModifyRegister(kCrtc, 0x17, 0x00, 0x40);    // byte addressing
    }
    pc::BiosSetDacBlock(0, 256, &Header.Palette[0][0]);
    if (ManageScreen) {
        ClearVideoMemory();
        ScreenOn();
    }
}

void LeaveReplayMode() {
    ScreenOff();
    pc::BiosSetVideoMode(SavedVideoMode);
    if (ScreenOpen) {
        ShowMouse();
        // Asking for the press count clears it: clicks made during
        // playback are not seen by the editing screen.
        int16_t count = 0, x = 0, y = 0;
        pc::MousePressInfo(0, count, x, y);
        FixPalette();
    }
    ScreenOn();
}

void ClearVideoMemory() {
    SetMapMask(0x0F);
    pc::VideoFill32(0, 0, 65536 / 4);
}

void ClearDrawPage() {
    SetMapMask(0x0F);
    pc::VideoFill32(DrawPage, 0, kPageBytes / 4);
}

void SetDisplayStart(uint16_t offset) {
    pc::DisableInterrupts();
    pc::PortOut(kCrtc, 0x0C);
    pc::PortOut(kCrtc + 1, uint8_t(offset >> 8));
    pc::PortOut(kCrtc, 0x0D);
    pc::PortOut(kCrtc + 1, uint8_t(offset & 0xFF));
    pc::EnableInterrupts();
}

void FlipPage() {
    SetDisplayStart(QueuedPage);
    const uint16_t previousShown = ShownPage;
    ShownPage = QueuedPage;
    QueuedPage = DrawPage;
    DrawPage = previousShown;
}

void SetTimerCount(uint16_t count) {
    // The handler reprograms the channel itself: it must not come between
    // the control word and the two bytes.
    pc::DisableInterrupts();
    pc::PortOut(0x43, 0x36);  // channel 0, low byte then high byte, square wave
    pc::PortOut(0x40, uint8_t(count & 0xFF));
    pc::PortOut(0x40, uint8_t(count >> 8));
    pc::EnableInterrupts();
}

void InstallTimer() {
    InterruptCounter = 0;
    // Installing twice must not make the handler chain to itself.
    if (pc::GetTimerVector() != &TimerInterrupt) {
        SavedTimerVector = pc::GetTimerVector();
        pc::SetTimerVector(&TimerInterrupt);
    }
    // A divisor of 0 would divide by zero; it counts as 1.
    const int divisor = TimerDivisor == 0 ? 1 : TimerDivisor;
    TimerCount = uint16_t(TimerOffset + kRefreshClocks / divisor);
    SetTimerCount(TimerCount);
}

void RemoveTimer() {
    SetTimerCount(0);
    if (SavedTimerVector != nullptr) pc::SetTimerVector(SavedTimerVector);
}

void TimerInterrupt() {
    ++InterruptCounter;
    if (InterruptCounter >= TimerDivisor) {
        InterruptCounter = 0;
        // The next period starts at the retrace, so that ticks stay in
        // step with the display.
        pc::WaitRetraceStart();
        SetTimerCount(TimerCount);
        if (TickHook != nullptr) TickHook();
    }
    pc::PortOut(0x20, 0x20);  // end of interrupt
}

void BeginPolygon() {
    MinRow = kRows;
    MaxRow = 0;
    // Only AddEdge adds crossings, so the other rows are empty already;
    // emptying all 200 for every face would cost more than filling it.
    for (int row = dirtyFirst; row <= dirtyLast; ++row) SpanRow[row].count = 0;
    dirtyFirst = kRows;
    dirtyLast = -1;
}

void AddEdge(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    int xt, yt, xb, yb;
    if (y1 < y2) {
        xt = x1; yt = y1; xb = x2; yb = y2;
    } else {
        xt = x2; yt = y2; xb = x1; yb = y1;
    }
    if (yt >= kRows || yb < 0) return;
    if (yt < MinRow) MinRow = int16_t(std::max(yt, 0));
    if (yb > MaxRow) MaxRow = int16_t(std::min(yb, kRows - 1));
    const int dy = yb - yt;
    if (dy == 0) return;

    const uint32_t step = EdgeStep(xt, xb, dy);

    uint32_t x = uint32_t(xt) << 16;
    int row = yt;
    if (row < 0) {
        // Rows above the screen only advance x.
        x += step * uint32_t(-row);
        row = 0;
    }
    const int end = std::min(yb, kRows);
    if (row < end) {
        dirtyFirst = std::min(dirtyFirst, row);
        dirtyLast = std::max(dirtyLast, end - 1);
    }
    for (SpanRowEntry *entry = SpanRow + row, *stop = SpanRow + end; entry < stop; ++entry) {
        AppendCrossing(*entry, int16_t(int32_t(x) >> 16));
        x += step;
    }
}

void FillPolygon(uint8_t colour) {
    const int rows = MaxRow - MinRow;
    if (rows < 1 || rows > kRows - 1) return;
    // The spans go to the VGA in batches: one call checks the register
    // state for many spans.
    static pc::PixelSpan spans[kSpanBatch];
    uint32_t batched = 0;
    auto add = [&](uint32_t rowBase, int xl, int xr) {
        if (xr < 0 || xl >= kColumns) return;
        // A partial byte at each end through its plane mask, whole bytes
        // between with all four planes.
        spans[batched++] = pc::PixelSpan{rowBase, uint16_t(std::max(xl, 0)), uint16_t(std::min(xr, kColumns - 1))};
        if (batched == kSpanBatch) {
            pc::VideoPixelSpans(spans, batched, colour);
            batched = 0;
        }
    };
    uint8_t order[kMaxRowCrossings];
    int orderCount = 0;
    const uint32_t page = DrawPage;
    const SpanRowEntry* entry = SpanRow + MinRow;
    for (int row = MinRow, end = MaxRow; row < end; ++row, ++entry) {
        const int count = entry->count;
        const uint32_t rowBase = page + RowOffset[row];
        // Two crossings, by far the most common count, make one span.
        if (count == 2) {
            const int a = entry->x[0], b = entry->x[1];
            add(rowBase, std::min(a, b), std::max(a, b));
            continue;
        }
        if (count == 0 || (count & 1) || count > kMaxRowCrossings) continue;
        // Pairing the smallest remaining crossing with the next smallest,
        // pair after pair, is pairing neighbours in sorted order. Row after
        // row a face mostly crosses its edges in the same order, and the
        // crossings of a row stand in the order of the edges: the order
        // that sorted the last row with as many crossings is tried first.
        bool sorted = count == orderCount;
        for (int i = 1; sorted && i < count; ++i) sorted = entry->x[order[i - 1]] <= entry->x[order[i]];
        if (!sorted) {
            for (int i = 0; i < count; ++i) {
                const int16_t v = entry->x[i];
                int j = i;
                for (; j > 0 && entry->x[order[j - 1]] > v; --j) order[j] = order[j - 1];
                order[j] = uint8_t(i);
            }
            orderCount = count;
        }
        for (int i = 0; i < count; i += 2) add(rowBase, entry->x[order[i]], entry->x[order[i + 1]]);
    }
    if (batched > 0) pc::VideoPixelSpans(spans, batched, colour);
}

namespace {

// An edge of an outline between the rows it crosses: x (16.16, wrapping
// like the table's walk) at row first, step per row, rows first to end - 1.
struct SweepEdge {
    uint32_t x;
    uint32_t step;
    int first;
    int end;
};

// Edges an outline may have for the sweep; longer ones go through the
// crossing table. Faces built by the programs have at most 20.
constexpr int kSweepEdges = 256;

// A crossing clamped to the columns of the screen. A pair of crossings
// clamped so is the span FillPolygon stores: xl clipped to at least 0, xr
// to at most 319, and a pair wholly off the screen becomes an empty span,
// which stores nothing.
inline uint16_t Column(int x) { return uint16_t(std::clamp(x, 0, kColumns - 1)); }

// The spans of the outline being filled, on their way to the VGA.
pc::PixelSpan sweepSpans[kSpanBatch];

// The crossing of an edge with its current row, as the table holds it.
inline int Crossing(uint32_t x) { return int32_t(x) >> 16; }

// Rows row to stop - 1 crossed by just two edges, at xa and xb (16.16) in
// row, stepping sa and sb a row: a span a row into the batch, flushed
// whenever full. Leaves xa and xb at row stop.
template <typename Flush>
inline void SweepTwo(uint32_t& xa, uint32_t sa, uint32_t& xb, uint32_t sb, int row, int stop, uint32_t page,
                     uint32_t& batched, Flush flush) {
    uint32_t a = xa, b = xb;
    for (int r = row; r < stop;) {
        const int n = std::min(stop - r, int(kSpanBatch - batched));
        pc::PixelSpan* const out = sweepSpans + batched;
        for (int k = 0; k < n; ++k, ++r) {
            const int ca = Crossing(a), cb = Crossing(b);
            out[k] = pc::PixelSpan{page + RowOffset[r], Column(std::min(ca, cb)), Column(std::max(ca, cb))};
            a += sa;
            b += sb;
        }
        batched += uint32_t(n);
        if (batched == kSpanBatch) flush();
    }
    xa = a;
    xb = b;
}

// One side of a two-sided outline: the point its current edge starts
// from, the way round it goes, and that edge's x, step and end row.
struct Side {
    int k;
    bool forward;
    uint32_t x, step;
    int end;
};

// An outline whose points go down from its topmost one way round to its
// lowest and up from there back to the top (every triangle, every convex
// face) has, in each row it spans, just one crossing on either side:
// filled by walking both sides at once, an edge at a time, with no edges
// to order. top is the first of its topmost points. False, having done
// nothing, for any other outline.
bool FillTwoSided(const Coord* points, int count, int top, uint8_t colour) {
    auto after = [count](int k) { return k + 1 < count ? k + 1 : 0; };
    auto before = [count](int k) { return k > 0 ? k - 1 : count - 1; };
    int k = top, walked = 0;
    for (; walked < count && points[after(k)].Y >= points[k].Y; ++walked) k = after(k);
    const int bottom = k;
    for (; walked < count && points[after(k)].Y <= points[k].Y; ++walked) k = after(k);
    if (walked < count) return false;

    // The rows the edges touch and the rows filled, as AddEdge and
    // FillPolygon count them.
    const int yTop = points[top].Y, yBottom = points[bottom].Y;
    if (yTop >= kRows || yBottom < 0) {
        MinRow = kRows;
        MaxRow = 0;
        return true;
    }
    const int first = std::max(yTop, 0), last = std::min(yBottom, kRows - 1);
    MinRow = int16_t(first);
    MaxRow = int16_t(last);
    if (last - first < 1) return true;

    // The edge of a side that crosses row r, with x where it crosses: from
    // the top down, a side's edges end at or above r until that one.
    auto enter = [&](Side& side, int r) {
        for (;;) {
            const Coord& a = points[side.k];
            side.k = side.forward ? after(side.k) : before(side.k);
            const Coord& b = points[side.k];
            if (b.Y <= r) continue;
            side.step = EdgeStep(a.X, b.X, b.Y - a.Y);
            side.x = (uint32_t(a.X) << 16) + side.step * uint32_t(r - a.Y);
            side.end = b.Y;
            return;
        }
    };
    uint32_t batched = 0;
    auto flush = [&batched, colour] {
        if (batched > 0) pc::VideoPixelSpans(sweepSpans, batched, colour);
        batched = 0;
    };
    const uint32_t page = DrawPage;
    Side left{top, true, 0, 0, 0}, right{top, false, 0, 0, 0};
    enter(left, first);
    enter(right, first);
    for (int row = first;;) {
        const int stop = std::min({left.end, right.end, last});
        SweepTwo(left.x, left.step, right.x, right.step, row, stop, page, batched, flush);
        row = stop;
        if (row >= last) break;
        if (left.end == row) enter(left, row);
        if (right.end == row) enter(right, row);
    }
    flush();
    return true;
}

}  // namespace

void FillOutline(const Coord* points, int count, uint8_t colour) {
    if (count < 1) return;
    if (count > kSweepEdges) {
        BeginPolygon();
        for (int k = 0; k + 1 < count; ++k) AddEdge(points[k].X, points[k].Y, points[k + 1].X, points[k + 1].Y);
        AddEdge(points[count - 1].X, points[count - 1].Y, points[0].X, points[0].Y);
        FillPolygon(colour);
        return;
    }
    // Either way of filling starts from the first topmost point.
    int top = 0;
    for (int k = 1; k < count; ++k)
        if (points[k].Y < points[top].Y) top = k;
    if (FillTwoSided(points, count, top, colour)) return;

    // The edges as AddEdge takes them: the row range they touch, and the
    // rows they cross with x at the first row on the screen. They are
    // visited from the outline's topmost point down both sides at once,
    // the one that starts higher first: so they mostly arrive in order of
    // their first row, and ordering them below moves few.
    SweepEdge edges[kSweepEdges];
    int edgeCount = 0;
    int minRow = kRows, maxRow = 0;
    auto after = [count](int k) { return k + 1 < count ? k + 1 : 0; };
    auto upper = [points, &after](int k) { return std::min(points[k].Y, points[after(k)].Y); };
    int down = top, up = top > 0 ? top - 1 : count - 1;  // the next edge of either side
    for (int taken = 0; taken < count; ++taken) {
        int k;
        if (upper(down) <= upper(up)) {
            k = down;
            down = after(down);
        } else {
            k = up;
            up = up > 0 ? up - 1 : count - 1;
        }
        const Coord& a = points[k];
        const Coord& b = points[after(k)];
        int xt, yt, xb, yb;
        if (a.Y < b.Y) {
            xt = a.X; yt = a.Y; xb = b.X; yb = b.Y;
        } else {
            xt = b.X; yt = b.Y; xb = a.X; yb = a.Y;
        }
        if (yt >= kRows || yb < 0) continue;
        minRow = std::min(minRow, std::max(yt, 0));
        maxRow = std::max(maxRow, std::min(yb, kRows - 1));
        const int dy = yb - yt;
        if (dy == 0) continue;
        SweepEdge& e = edges[edgeCount++];
        e.step = EdgeStep(xt, xb, dy);
        e.x = uint32_t(xt) << 16;
        e.first = yt;
        if (e.first < 0) {
            e.x += e.step * uint32_t(-e.first);
            e.first = 0;
        }
        e.end = std::min(yb, kRows);
    }
    MinRow = int16_t(minRow);
    MaxRow = int16_t(maxRow);
    const int rows = maxRow - minRow;
    if (rows < 1 || rows > kRows - 1) return;

    // Only rows MinRow to MaxRow - 1 are filled. The edges in order of
    // their first row, as keys: the first row above the edge's index.
    static_assert(kSweepEdges <= 256 && kRows * 256 <= 65536);
    uint16_t order[kSweepEdges];
    int kept = 0;
    for (int i = 0; i < edgeCount; ++i) {
        edges[i].end = std::min(edges[i].end, maxRow);
        if (edges[i].first >= edges[i].end) continue;
        const uint16_t key = uint16_t(edges[i].first << 8 | i);
        int j = kept++;
        for (; j > 0 && order[j - 1] > key; --j) order[j] = order[j - 1];
        order[j] = key;
    }
    if (kept == 0) return;
    auto firstRow = [&order](int k) { return int(order[k] >> 8); };
    auto edge = [&order, &edges](int k) -> const SweepEdge& { return edges[order[k] & 0xFF]; };

    uint32_t batched = 0;
    auto flush = [&batched, colour] {
        if (batched > 0) pc::VideoPixelSpans(sweepSpans, batched, colour);
        batched = 0;
    };
    const uint32_t page = DrawPage;
    // The edges crossing the current rows (x, step, end row), kept in the
    // order of their crossings of the last row filled: row after row that
    // order mostly holds, so sorting again is one pass of comparisons.
    uint32_t ax[kSweepEdges], as[kSweepEdges];
    int aend[kSweepEdges];
    int activeCount = 0;
    int next = 0;
    int row = firstRow(0);
    while (row < maxRow) {
        for (; next < kept && firstRow(next) == row; ++next, ++activeCount) {
            const SweepEdge& e = edge(next);
            ax[activeCount] = e.x;
            as[activeCount] = e.step;
            aend[activeCount] = e.end;
        }
        // Up to the next row at which an edge starts or ends, the same
        // edges cross every row.
        int stop = next < kept ? firstRow(next) : maxRow;
        for (int i = 0; i < activeCount; ++i) stop = std::min(stop, aend[i]);

        if (activeCount == 2) {
            // By far the most common: one span a row.
            SweepTwo(ax[0], as[0], ax[1], as[1], row, stop, page, batched, flush);
        } else if ((activeCount & 1) || activeCount > kMaxRowCrossings) {
            // Rows with an odd count, or more crossings than a table row
            // holds, stay empty.
            for (int i = 0; i < activeCount; ++i) ax[i] += as[i] * uint32_t(stop - row);
        } else {
            for (int r = row; r < stop; ++r) {
                // Sorted by x, the crossings pair up neighbour with
                // neighbour; the integer parts keep the order of the
                // fixed-point values.
                for (int i = 1; i < activeCount; ++i) {
                    if (int32_t(ax[i - 1]) <= int32_t(ax[i])) continue;
                    const uint32_t x = ax[i], step = as[i];
                    const int end = aend[i];
                    int j = i;
                    for (; j > 0 && int32_t(ax[j - 1]) > int32_t(x); --j) {
                        ax[j] = ax[j - 1];
                        as[j] = as[j - 1];
                        aend[j] = aend[j - 1];
                    }
                    ax[j] = x;
                    as[j] = step;
                    aend[j] = end;
                }
                const uint32_t rowBase = page + RowOffset[r];
                for (int i = 0; i < activeCount; i += 2) {
                    sweepSpans[batched++] = pc::PixelSpan{rowBase, Column(Crossing(ax[i])), Column(Crossing(ax[i + 1]))};
                    if (batched == kSpanBatch) flush();
                }
                for (int i = 0; i < activeCount; ++i) ax[i] += as[i];
            }
        }

        row = stop;
        int still = 0;
        for (int i = 0; i < activeCount; ++i)
            if (aend[i] > row) {
                ax[still] = ax[i];
                as[still] = as[i];
                aend[still] = aend[i];
                ++still;
            }
        activeCount = still;
        if (activeCount == 0) {
            if (next == kept) break;
            row = firstRow(next);
        }
    }
    flush();
}
