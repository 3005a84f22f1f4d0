// Cost of one playback step (clear the draw page, advance every point,
// fill every face) for the largest animations the limits allow, against
// two floors: clearing the page and storing the same number of pixels as
// whole bytes through the map mask, and clearing a plain page in host
// memory and storing exactly the step's spans (same rows, x ranges and
// colours) with memset. Also the same step through the VGA's general
// write logic, and the step's spans alone through the VGA. Runs on the
// headless machine.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <vector>

#include "document/anim_model.h"
#include "document/arrays.h"
#include "gui/screen.h"
#include "platform/headless.h"
#include "platform/heap.h"
#include "platform/machine.h"
#include "platform/vga.h"
#include "replay/playback.h"
#include "replay/replay_display.h"

namespace {

constexpr int kSteps = 8;

enum class Scene {
    // 199 triangles (597 points) on a grid over the whole screen.
    Triangles,
    // 30 faces of 20 points (600 points): large overlapping stars and
    // rings, most of the screen covered several times over.
    BigPolygons,
};

std::vector<std::vector<Coord>> SceneFaces(Scene scene) {
    std::vector<std::vector<Coord>> faces;
    if (scene == Scene::Triangles) {
        // 20 columns x 10 rows of 16 x 20 cells, 199 of them used; each
        // triangle spans a bit more than its cell, so neighbours overlap.
        for (int i = 0; i < 199; ++i) {
            const int cx = -160 + 16 * (i % 20), cy = -100 + 20 * (i / 20);
            faces.push_back({{int16_t(cx), int16_t(cy)},
                             {int16_t(cx + 22), int16_t(cy + 4)},
                             {int16_t(cx + 6), int16_t(cy + 26)}});
        }
    } else {
        for (int f = 0; f < 30; ++f) {
            const int cx = -130 + 52 * (f % 6), cy = -75 + 38 * (f / 6);
            const int outer = 60, inner = (f % 2 == 0) ? 60 : 28;  // rings and stars
            std::vector<Coord> pts;
            for (int i = 0; i < 20; ++i) {
                const double a = 2 * std::numbers::pi * i / 20 + f;
                const int r = (i % 2 == 0) ? outer : inner;
                pts.push_back({int16_t(std::lround(cx + r * std::cos(a))), int16_t(std::lround(cy + r * std::sin(a)))});
            }
            faces.push_back(pts);
        }
    }
    return faces;
}

// The animation in the document: two frames, the second shifted by
// (24, -16) so that every step moves every point.
void BuildScene(Scene scene) {
    const std::vector<std::vector<Coord>> faces = SceneFaces(scene);
    FreeAnimation();
    NewAnimationHeader("BENCH");
    int coords = 0;
    for (const auto& f : faces) coords += int(f.size());
    const int faceCount = 1 + int(faces.size());
    Header.FaceCount = int16_t(faceCount);
    Header.CoordCount = int16_t(coords);
    Header.FrameCount = 2;
    Header.Rate = 70;
    FaceTable = NewFaces(faceCount);
    FaceTable[0].IsObject = 1;
    FaceTable[0].FirstChild = 2;
    int first = 1;
    for (int i = 0; i < int(faces.size()); ++i) {
        FaceEntry& e = FaceTable[i + 1];
        e.Parent = 1;
        e.NextSibling = i + 1 < int(faces.size()) ? int16_t(i + 3) : 0;
        e.Color = uint8_t(16 + i);
        e.FirstCoord = int16_t(first);
        e.NumCoords = int16_t(faces[i].size());
        first += e.NumCoords;
    }
    FrameNode* prev = nullptr;
    for (int k = 0; k < 2; ++k) {
        FrameNode* node = NewFrameNode();
        node->Steps = kSteps;
        node->Instances = NewInstances(faceCount);
        node->Coords = NewCoords(coords);
        int p = 0;
        for (int i = 0; i < int(faces.size()); ++i) {
            node->Instances[i + 1] = InstanceEntry{1, int16_t(i % 7)};
            for (const Coord& c : faces[i]) node->Coords[p++] = {int16_t(c.X + 24 * k), int16_t(c.Y - 16 * k)};
        }
        node->Prev = prev;
        if (prev != nullptr) prev->Next = node; else FirstFrame = node;
        prev = node;
    }
    ActivateAnimation(false);
    AnimLoaded = true;
}

// A span of pixels x0 to x1 - 1 of a row of the page.
struct Span {
    uint16_t row, x0, x1;
    uint8_t colour;
};

struct Prepared {
    MorphPoint* morph = nullptr;
    DrawList list = nullptr;
    int coords = 0;
    double pixelsPerStep = 0;  // pixels stored, overdraw included
    double spansPerStep = 0;
    std::vector<std::vector<Span>> steps;  // the spans of steps 1 to kSteps
    bool spansMatch = false;  // the spans draw what the steps draw
};

int DrawPagePixels() {
    int n = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) n += pc::PlaneByte(x & 3, uint32_t(DrawPage) + y * 80 + (x >> 2)) != 0;
    return n;
}

// The spans a face fills, in order, from the crossings its outline leaves
// in the crossing table: each row between MinRow and MaxRow with an even
// count (at most the table's), its crossings sorted and paired, clipped to
// the screen.
void CollectSpans(uint8_t colour, std::vector<Span>& out) {
    if (MaxRow - MinRow < 1) return;
    for (int row = MinRow; row < MaxRow; ++row) {
        const SpanRowEntry& entry = SpanRow[row];
        if (entry.count == 0 || (entry.count & 1) || entry.count > kMaxRowCrossings) continue;
        std::vector<int16_t> xs(entry.x, entry.x + entry.count);
        std::sort(xs.begin(), xs.end());
        for (size_t i = 0; i < xs.size(); i += 2) {
            const int xl = std::max<int>(xs[i], 0), xr = std::min<int>(xs[i + 1], 319);
            if (xs[i + 1] < 0 || xs[i] >= 320 || xl >= xr) continue;
            out.push_back({uint16_t(row), uint16_t(xl), uint16_t(xr), colour});
        }
    }
}

// The spans of one step: the faces of the list as DrawStep fills them.
std::vector<Span> StepSpans(const int16_t* list, const InstanceEntry* instances) {
    std::vector<Span> spans;
    for (int pos = 1; pos <= list[0]; ++pos) {
        const int f = list[pos];
        const FaceEntry& face = FaceTable[f - 1];
        if (instances[f - 1].Visible == 0 || face.NumCoords == 0) continue;
        const Coord* p = PointBuffer + (face.FirstCoord - 1);
        BeginPolygon();
        for (int k = 0; k < face.NumCoords; ++k) {
            const Coord& b = p[(k + 1) % face.NumCoords];
            AddEdge(p[k].X, p[k].Y, b.X, b.Y);
        }
        CollectSpans(face.Color, spans);
    }
    return spans;
}

// The spans stored into a plain page of 320 x 200 bytes.
void StoreSpans(const std::vector<Span>& spans, uint8_t* page) {
    for (const Span& s : spans) std::memset(page + s.row * 320 + s.x0, s.colour, s.x1 - s.x0);
}

// The machine in the replay mode with the morph and draw list of frame 1,
// as PlayAnimation prepares them.
Prepared Prepare(Scene scene) {
    pc::StartHeadless();
    InitScreenModule();
    InitDocument();
    InitReplayModule();
    BuildScene(scene);
    EnterReplayMode();
    Prepared p;
    p.coords = Header.CoordCount;
    PointBuffer = NewCoords(p.coords);
    p.morph = static_cast<MorphPoint*>(pc::HeapAlloc(uint32_t(p.coords) * sizeof(MorphPoint)));
    const FrameNode* a = FirstFrame;
    const FrameNode* b = FirstFrame->Next;
    for (int j = 0; j < p.coords; ++j) {
        MorphPoint& m = p.morph[j];
        m.StepX = (65536 / kSteps) * (b->Coords[j].X - a->Coords[j].X);
        m.StepY = (65536 / kSteps) * (b->Coords[j].Y - a->Coords[j].Y);
        m.StartX = (a->Coords[j].X + 160) * 65536;
        m.StartY = (a->Coords[j].Y + 100) * 65536;
    }
    p.list = NewDrawList(Header.FaceCount);
    BuildDrawList(p.list);
    SortDrawList(p.list, a->Instances);

    // Pixels stored per step, averaged over the steps of the frame: each
    // face alone on a clear page.
    int16_t one[2] = {1, 0};
    double total = 0;
    for (int k = 1; k <= kSteps; ++k) {
        ResetMorph(p.morph, p.coords);
        for (int s = 0; s < k; ++s) StepMorph(p.morph, p.coords);
        for (int i = 1; i <= p.list[0]; ++i) {
            one[1] = p.list[i];
            ClearDrawPage();
            DrawStep(one, a->Instances);
            total += DrawPagePixels();
        }
    }
    p.pixelsPerStep = total / kSteps;

    // The spans of every step, checked against the pages the steps draw.
    ResetMorph(p.morph, p.coords);
    p.spansMatch = true;
    std::vector<uint8_t> page(320 * 200);
    for (int k = 1; k <= kSteps; ++k) {
        StepMorph(p.morph, p.coords);
        p.steps.push_back(StepSpans(p.list, a->Instances));
        p.spansPerStep += double(p.steps.back().size()) / kSteps;
        ClearDrawPage();
        DrawStep(p.list, a->Instances);
        std::fill(page.begin(), page.end(), 0);
        StoreSpans(p.steps.back(), page.data());
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x)
                p.spansMatch &= pc::PlaneByte(x & 3, uint32_t(DrawPage) + y * 80 + (x >> 2)) == page[y * 320 + x];
    }
    ResetMorph(p.morph, p.coords);
    return p;
}

void Release(Prepared& p) {
    pc::HeapFree(p.morph, uint32_t(p.coords) * sizeof(MorphPoint));
    FreeDrawList(p.list, Header.FaceCount);
    FreeCoords(PointBuffer, p.coords);
    FreeAnimation();
}

void Counters(benchmark::State& state, const Prepared& p) {
    state.counters["faces"] = Header.FaceCount - 1;
    state.counters["points"] = p.coords;
    state.counters["pixels/step"] = p.pixelsPerStep;
    state.counters["spans/step"] = p.spansPerStep;
    state.counters["steps/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// One playback step as the loop runs it; exact: through the emulated VGA's
// general per-byte write logic instead of its shortcuts for plain stores.
void PlaybackStep(benchmark::State& state, bool exact) {
    Prepared p = Prepare(Scene(state.range(0)));
    pc::SetVideoFastPaths(!exact);
    const InstanceEntry* instances = FirstFrame->Instances;
    int k = 0;
    for (auto _ : state) {
        if (++k > kSteps) {
            ResetMorph(p.morph, p.coords);
            k = 1;
        }
        ClearDrawPage();
        StepMorph(p.morph, p.coords);
        DrawStep(p.list, instances);
    }
    pc::SetVideoFastPaths(true);
    Counters(state, p);
    Release(p);
}

void BM_PlaybackStep(benchmark::State& state) { PlaybackStep(state, false); }
void BM_PlaybackStepExact(benchmark::State& state) { PlaybackStep(state, true); }

// The floor: clear the page, then store the same number of pixels as whole
// bytes (all four planes) in 80-byte rows with 32-bit block stores.
void BM_ClearAndStoreSamePixels(benchmark::State& state) {
    Prepared p = Prepare(Scene(state.range(0)));
    const uint32_t bytes = uint32_t(p.pixelsPerStep / 4);
    for (auto _ : state) {
        ClearDrawPage();  // leaves the map mask at all four planes
        uint32_t left = bytes, row = 0;
        while (left > 0) {
            const uint32_t n = left < 80 ? left : 80;
            pc::VideoFill32(DrawPage + RowOffset[row], 0x2A2A2A2Au, n / 4);
            for (uint32_t b = n & ~3u; b < n; ++b) pc::VideoWrite8(DrawPage + RowOffset[row] + b, 0x2A);
            left -= n;
            row = (row + 1) % 200;
        }
    }
    Counters(state, p);
    Release(p);
}

// The second floor: exactly the step's spans, into plain host memory.
// Linear: a page of 320 x 200 bytes, one memset a span. Planar: four
// planes of 80 x 200 bytes (pixel x in plane x mod 4 at byte x div 4), a
// memset a span in each plane the span touches. Either clears its page
// first, and goes through the steps of the frame as the step does.
void SameSpans(benchmark::State& state, bool planar) {
    Prepared p = Prepare(Scene(state.range(0)));
    if (!p.spansMatch) state.SkipWithError("the spans do not draw what the steps draw");
    std::vector<uint8_t> page(320 * 200);
    uint8_t* const bytes = page.data();
    int k = 0;
    for (auto _ : state) {
        if (++k > kSteps) k = 1;
        std::memset(bytes, 0, page.size());
        if (!planar) {
            StoreSpans(p.steps[k - 1], bytes);
        } else {
            for (const Span& s : p.steps[k - 1])
                for (int plane = 0; plane < 4; ++plane) {
                    const int x = s.x0 + ((plane - s.x0) & 3);  // the span's first pixel in this plane
                    if (x >= s.x1) continue;
                    std::memset(bytes + plane * 16000 + s.row * 80 + x / 4, s.colour, size_t((s.x1 - 1 - x) / 4 + 1));
                }
        }
        benchmark::DoNotOptimize(bytes);
        benchmark::ClobberMemory();
    }
    Counters(state, p);
    Release(p);
}

void BM_ClearAndStoreSameSpans(benchmark::State& state) { SameSpans(state, false); }
void BM_ClearAndStoreSameSpansPlanar(benchmark::State& state) { SameSpans(state, true); }

// The step's spans alone through the VGA, as playback hands them over (a
// batch per face), after clearing the page: the step without the point
// advance and the filler's edge walk.
void BM_ClearAndVgaSpans(benchmark::State& state) {
    Prepared p = Prepare(Scene(state.range(0)));
    struct Batch {
        uint8_t colour;
        std::vector<pc::PixelSpan> spans;
    };
    std::vector<std::vector<Batch>> steps;  // a batch per face of each step
    for (const std::vector<Span>& step : p.steps) {
        steps.emplace_back();
        for (const Span& s : step) {
            if (steps.back().empty() || steps.back().back().colour != s.colour) steps.back().push_back({s.colour, {}});
            steps.back().back().spans.push_back({uint32_t(DrawPage + RowOffset[s.row]), s.x0, s.x1});
        }
    }
    int k = 0;
    for (auto _ : state) {
        if (++k > kSteps) k = 1;
        ClearDrawPage();
        for (const Batch& b : steps[k - 1]) pc::VideoPixelSpans(b.spans.data(), uint32_t(b.spans.size()), b.colour);
    }
    Counters(state, p);
    Release(p);
}

// Just the point advance: 600 fixed-point adds a step.
void BM_StepMorphOnly(benchmark::State& state) {
    Prepared p = Prepare(Scene(state.range(0)));
    int k = 0;
    for (auto _ : state) {
        if (++k > kSteps) {
            ResetMorph(p.morph, p.coords);
            k = 1;
        }
        StepMorph(p.morph, p.coords);
        benchmark::DoNotOptimize(PointBuffer[0]);
    }
    Counters(state, p);
    Release(p);
}

}  // namespace

// Both scenes; with repetitions, the fastest one is reported beside the
// median: on a shared machine other work only ever adds time.
void Scenes(benchmark::internal::Benchmark* b) {
    b->Arg(int(Scene::Triangles))->Arg(int(Scene::BigPolygons))->Unit(benchmark::kMicrosecond);
    b->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
}

BENCHMARK(BM_PlaybackStep)->Apply(Scenes);
BENCHMARK(BM_PlaybackStepExact)->Apply(Scenes);
BENCHMARK(BM_ClearAndStoreSamePixels)->Apply(Scenes);
BENCHMARK(BM_ClearAndStoreSameSpans)->Apply(Scenes);
BENCHMARK(BM_ClearAndStoreSameSpansPlanar)->Apply(Scenes);
BENCHMARK(BM_ClearAndVgaSpans)->Apply(Scenes);
BENCHMARK(BM_StepMorphOnly)->Apply(Scenes);

BENCHMARK_MAIN();
