// Cost of the vector editor's drawing at the limit scene (the root and 199
// faces, 600 points, unzoomed, spread over the whole view, every tenth
// face hidden in the frame), each beside its floor: clearing the view
// area as a redraw does and storing as many pixels as the operation
// stores, as whole bytes of all four planes through the VGA's block store.
//
// - Redraw: DrawEditView with no point selected and with every point
//   selected (outlines in three passes, 600 crosses).
// - Drag step: one step of a live point drag: the two edges at the point
//   erased (XOR), the point moved, the edges drawn again.
// - Band: a band selection of every point run through BandSelect with
//   scripted input (Alt held, the band drawn, the pointer moved across the
//   view once, the band drawn again, the key let go: the band erased, the
//   points selected, the view redrawn).
// - Transform preview: one step of a "Rotate Z" drag of every point: the
//   rubber quadrilateral erased, the turned box computed, drawn again.
//
// Runs on the headless machine.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "document/anim_model.h"
#include "editor/band_select.h"
#include "editor/editor_module.h"
#include "editor/point_drag.h"
#include "editor/selection.h"
#include "editor/transform_math.h"
#include "editor/transforms.h"
#include "editor/view_draw.h"
#include "editor/view_state.h"
#include "gui/screen.h"
#include "gui/vga_helpers.h"
#include "platform/headless.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/vga.h"
#include "support/test_animation.h"

namespace {

constexpr int kRowBytes = 80;
constexpr int kViewRows = 350 - PreviewTop;

// 198 triangles on a grid of 20 x 10 cells over the unzoomed view (X -160
// to 159, Y -62 to 66, each point inside it), each a bit larger than its
// cell so that neighbours overlap, and a hexagon in the middle: 600
// points.
AnimDef LimitScene() {
    std::vector<Shape> shapes;
    for (int i = 0; i < 198; ++i) {
        const int16_t x = int16_t(-159 + 16 * (i % 20)), y = int16_t(-62 + 12 * (i / 20));
        shapes.push_back(Shape{{{x, y}, {int16_t(x + 14), int16_t(y + 4)}, {int16_t(x + 5), int16_t(y + 15)}}});
    }
    shapes.push_back(Shape{{{0, -20}, {17, -10}, {17, 10}, {0, 20}, {-17, 10}, {-17, -10}}});
    AnimDef def = ShapesAnim(shapes);
    def.title = "LIMIT";
    for (size_t f = 0; f < shapes.size(); ++f)
        def.frames[0].instances.push_back(InstanceEntry{uint8_t(f % 10 == 9 ? 0 : 1), 0});
    return def;
}

// The editing screen open with the scene loaded, nothing selected.
void Start() {
    pc::StartHeadless();
    InitDocument();
    InitScreenModule();
    InitEditorModule();
    InitScreen();
    LoadTestAnimation(LimitScene());
    if (Header.FaceCount != 200 || Header.CoordCount != 600) std::abort();
}

void Stop() {
    FreeAnimation();
    CloseScreen();
}

void SelectAllPoints(uint8_t value) { std::fill(Selected, Selected + Header.CoordCount, value); }

// A pixel an operation stores, in view rows, and its colour.
struct PixelAt {
    int16_t x, y;
    uint8_t colour;
};

// The pixels an operation stores, overlaps counted as often as they are
// drawn; and whether it draws them in XOR.
struct OpPixels {
    std::vector<PixelAt> pixels;
    bool xorMode = false;

    void Add(const OpPixels& o) { pixels.insert(pixels.end(), o.pixels.begin(), o.pixels.end()); }
};

// The pixels of the view area that are not the background.
void TakeDrawn(OpPixels& out) {
    for (int y = PreviewTop; y < 350; ++y)
        for (int x = 0; x < 640; ++x) {
            const uint8_t colour = pc::ScreenPixel(x, y);
            if (colour != 0) out.pixels.push_back({int16_t(x), int16_t(y - PreviewTop), colour});
        }
}

// What a redraw stores: each outline and each cross drawn alone on a
// clear view.
OpPixels RedrawPixels() {
    const std::vector<uint8_t> selected(Selected, Selected + Header.CoordCount);
    const int faces = Header.FaceCount;
    std::vector<uint8_t> objects(static_cast<size_t>(faces), 0);
    for (int f = 0; f < faces; ++f) objects[size_t(f)] = FaceTable[f].IsObject;
    OpPixels out;
    // One entry at a time, the others made objects, which are not drawn;
    // without the crosses (a marked outline has the same pixels in white).
    SelectAllPoints(0);
    for (int only = 1; only <= faces; ++only) {
        for (int f = 0; f < faces; ++f) FaceTable[f].IsObject = uint8_t(f + 1 == only ? objects[size_t(f)] : 1);
        DrawEditView();
        TakeDrawn(out);
    }
    // Each cross with every face out of the way.
    for (int f = 0; f < faces; ++f) FaceTable[f].IsObject = 1;
    for (int p = 0; p < Header.CoordCount; ++p) {
        if (selected[size_t(p)] == 0) continue;
        SelectAllPoints(0);
        Selected[p] = 1;
        DrawEditView();
        TakeDrawn(out);
    }
    for (int f = 0; f < faces; ++f) FaceTable[f].IsObject = objects[size_t(f)];
    std::copy(selected.begin(), selected.end(), Selected);
    DrawEditView();
    return out;
}

// What an XOR drawing stores, drawn alone on a clear view.
template <typename Draw>
OpPixels XorPixels(Draw draw) {
    HideMouse();
    SetPlaneWriteMode(2);
    ClearDrawArea();
    SetPlaneWriteMode(0);
    SetDrawViewport();
    draw();
    SetFullViewport();
    OpPixels out;
    out.xorMode = true;
    TakeDrawn(out);
    DrawEditView();
    return out;
}

void Counters(benchmark::State& state, const OpPixels& op) { state.counters["pixels"] = double(op.pixels.size()); }

// The floors of an operation. Same pixels: a plain copy of the view area
// in host memory, laid out as the planes are (the four plane bytes of an
// address in one 32-bit word), cleared, then exactly the operation's
// pixels stored one by one, each the least a single pixel of the planar
// layout takes: one masked read, change and write of its word (XOR for
// an XOR drawing). Same number: the view cleared as DrawEditView clears
// it, then as many pixels stored as whole bytes of all four planes (eight
// pixels a byte) with 32-bit block stores through the VGA, row after row.
// `clear` false: the pixels alone, no clear.
void SamePixels(benchmark::State& state, const OpPixels& op, bool clear) {
    struct Store {
        uint32_t at, mask, fill;
    };
    std::vector<Store> stores;
    for (const PixelAt& p : op.pixels) {
        uint32_t fill = 0;
        for (int plane = 0; plane < 4; ++plane)
            if ((p.colour >> plane) & 1) fill |= 0xFFu << (8 * plane);
        const uint32_t mask = (0x80u >> (p.x & 7)) * 0x01010101u;
        stores.push_back({uint32_t(p.y) * kRowBytes + uint32_t(p.x >> 3), mask, fill & mask});
    }
    std::vector<uint32_t> view(size_t(kViewRows) * kRowBytes);
    uint32_t* const words = view.data();
    for (auto _ : state) {
        if (clear) std::memset(words, 0, view.size() * sizeof(uint32_t));
        if (op.xorMode) {
            for (const Store& s : stores) words[s.at] ^= s.fill;
        } else {
            for (const Store& s : stores) words[s.at] = (words[s.at] & ~s.mask) | s.fill;
        }
        benchmark::DoNotOptimize(words);
        benchmark::ClobberMemory();
    }
    Counters(state, op);
}

void SameNumberAsBytes(benchmark::State& state, const OpPixels& op) {
    const uint32_t bytes = uint32_t(op.pixels.size() / 8);
    for (auto _ : state) {
        SetPlaneWriteMode(2);
        ClearDrawArea();
        SetPlaneWriteMode(0);
        // Set/reset on all planes: every store writes colour 7.
        pc::PortOut(0x3CE, 1);
        pc::PortOut(0x3CF, 0x0F);
        pc::PortOut(0x3CE, 0);
        pc::PortOut(0x3CF, 0x07);
        uint32_t left = bytes, row = 0;
        while (left > 0) {
            const uint32_t n = std::min<uint32_t>(left, kRowBytes);
            const uint32_t at = uint32_t(PreviewTop + int(row)) * kRowBytes;
            pc::VideoFill32(at, 0xFFFFFFFFu, n / 4);
            for (uint32_t b = n & ~3u; b < n; ++b) pc::VideoWrite8(at + b, 0xFF);
            left -= n;
            row = (row + 1) % kViewRows;
        }
        pc::PortOut(0x3CE, 1);
        pc::PortOut(0x3CF, 0x00);
    }
    Counters(state, op);
}

// The floors of an operation: 0 same pixels with the clear, 1 same pixels
// alone, 2 the same number as whole bytes with the clear.
void Floor(benchmark::State& state, const OpPixels& op, int64_t kind) {
    if (kind == 2) {
        SameNumberAsBytes(state, op);
    } else {
        SamePixels(state, op, kind == 0);
    }
}

// Argument: 1 with every point selected.
void BM_Redraw(benchmark::State& state) {
    Start();
    SelectAllPoints(uint8_t(state.range(0)));
    const OpPixels op = RedrawPixels();
    for (auto _ : state) DrawEditView();
    Counters(state, op);
    Stop();
}

// Arguments: 1 with every point selected; the floor (below).
void BM_RedrawFloor(benchmark::State& state) {
    Start();
    SelectAllPoints(uint8_t(state.range(0)));
    const OpPixels op = RedrawPixels();
    Stop();
    Floor(state, op, state.range(1));
}

// A point of the hexagon in the middle, its neighbours along the outline.
struct EdgePair {
    int32_t prev, p, next;
};
EdgePair HexagonPoint() {
    const FaceEntry& hexagon = FaceTable[Header.FaceCount - 1];
    const int32_t first = hexagon.FirstCoord;
    return {first + 5, first, first + 1};
}

// One step of the drag: the edges erased, the point moved one unit right
// or back, the edges drawn.
void DragStep(const EdgePair& d, int16_t dx) {
    DrawEdgePair(d.prev, d.p, d.next);
    CurrentCoords[d.p - 1].X = int16_t(CurrentCoords[d.p - 1].X + dx);
    DrawEdgePair(d.prev, d.p, d.next);
}

OpPixels DragStepPixels(const EdgePair& d) {
    OpPixels op = XorPixels([&] { DrawEdgePair(d.prev, d.p, d.next); });
    op.Add(op);
    return op;
}

void BM_DragStep(benchmark::State& state) {
    Start();
    SelectAllPoints(1);
    DrawEditView();
    const EdgePair d = HexagonPoint();
    const OpPixels op = DragStepPixels(d);
    SetDrawViewport();
    DrawEdgePair(d.prev, d.p, d.next);
    int16_t dx = 1;
    for (auto _ : state) {
        DragStep(d, dx);
        dx = int16_t(-dx);
    }
    SetFullViewport();
    Counters(state, op);
    Stop();
}

void BM_DragStepFloor(benchmark::State& state) {
    Start();
    SelectAllPoints(1);
    DrawEditView();
    const OpPixels op = DragStepPixels(HexagonPoint());
    Stop();
    Floor(state, op, state.range(0));
}

// The band from the view's top left to its bottom right corner.
constexpr int16_t kBandLeft = 0, kBandTop = PreviewTop, kBandRight = 639, kBandBottom = 348;

void BandAcrossTheView() {
    MouseX = kBandLeft;
    MouseY = kBandTop;
    // Alt down at once (as it was for the press), the pointer across, Alt up.
    const int64_t now = pc::Now() * 1000 / pc::kClockHz;
    pc::Input().At(now + 1).Shift(pc::kShiftAlt).After(1).Move(kBandRight, kBandBottom).After(1).Shift(0);
    pc::AdvanceMs(1);
    BandSelect();
}

// The band drawn three times (drawn at the press, erased and drawn at the
// new corner, erased at the end) and the redraw with every point
// selected.
OpPixels BandPixels() {
    const OpPixels band = XorPixels([] {
        DrawXorQuad(kBandLeft, kBandTop - PreviewTop, kBandRight, kBandTop - PreviewTop, kBandRight,
                    kBandBottom - PreviewTop, kBandLeft, kBandBottom - PreviewTop, 12);
    });
    SelectAllPoints(1);
    OpPixels op = RedrawPixels();
    SelectAllPoints(0);
    for (int i = 0; i < 3; ++i) op.Add(band);
    return op;
}

void BM_BandSelectAll(benchmark::State& state) {
    Start();
    DrawEditView();
    const OpPixels op = BandPixels();
    for (auto _ : state) {
        BandAcrossTheView();
        if (std::count(Selected, Selected + Header.CoordCount, 1) != Header.CoordCount) {
            state.SkipWithError("the band did not select every point");
            break;
        }
    }
    Counters(state, op);
    Stop();
}

void BM_BandSelectAllFloor(benchmark::State& state) {
    Start();
    DrawEditView();
    const OpPixels op = BandPixels();
    Stop();
    Floor(state, op, state.range(0));
}

// A "Rotate Z" drag of every point pressed at the view's centre, the
// pointer moved 10 pixels right and back: turns of 0.1 radians and none.
struct Preview {
    SelectionBox box;
    Quad shown;
};

Preview StartPreview() {
    SelectAllPoints(1);
    DrawEditView();
    RotateAxis = AxisZ;
    Preview p{SelectionBounds(), {}};
    RotatePreview(320, 217, 320, 217, p.box.minX, p.box.minY, p.box.maxX, p.box.maxY, p.shown);
    return p;
}

void DrawQuad(const Quad& q) {
    DrawXorQuad(q.x[0], q.y[0], q.x[1], q.y[1], q.x[2], q.y[2], q.x[3], q.y[3], TransformBandColour);
}

OpPixels PreviewPixels(const Preview& p) {
    Quad turned{};
    RotatePreview(320, 217, 330, 217, p.box.minX, p.box.minY, p.box.maxX, p.box.maxY, turned);
    OpPixels op = XorPixels([&] { DrawQuad(p.shown); });
    op.Add(XorPixels([&] { DrawQuad(turned); }));
    return op;
}

void BM_TransformPreview(benchmark::State& state) {
    Start();
    Preview p = StartPreview();
    const OpPixels op = PreviewPixels(p);
    SetDrawViewport();
    DrawQuad(p.shown);
    int32_t cx = 330;
    for (auto _ : state) {
        DrawQuad(p.shown);
        RotatePreview(320, 217, cx, 217, p.box.minX, p.box.minY, p.box.maxX, p.box.maxY, p.shown);
        DrawQuad(p.shown);
        cx = cx == 330 ? 320 : 330;
    }
    SetFullViewport();
    Counters(state, op);
    Stop();
}

void BM_TransformPreviewFloor(benchmark::State& state) {
    Start();
    const Preview p = StartPreview();
    const OpPixels op = PreviewPixels(p);
    Stop();
    Floor(state, op, state.range(0));
}

}  // namespace

// With repetitions, the fastest one is reported beside the median: on a
// shared machine other work only ever adds time.
void Timed(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMicrosecond);
    b->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
}

// The floors: 0 same pixels with the clear, 1 same pixels alone, 2 the
// same number as whole bytes with the clear.
void Floors(benchmark::internal::Benchmark* b) { b->DenseRange(0, 2)->Apply(Timed); }

BENCHMARK(BM_Redraw)->Arg(0)->Arg(1)->Apply(Timed);
BENCHMARK(BM_RedrawFloor)->ArgsProduct({{0, 1}, {0, 1, 2}})->Apply(Timed);
BENCHMARK(BM_DragStep)->Apply(Timed);
BENCHMARK(BM_DragStepFloor)->Apply(Floors);
BENCHMARK(BM_BandSelectAll)->Apply(Timed);
BENCHMARK(BM_BandSelectAllFloor)->Apply(Floors);
BENCHMARK(BM_TransformPreview)->Apply(Timed);
BENCHMARK(BM_TransformPreviewFloor)->Apply(Floors);

BENCHMARK_MAIN();
