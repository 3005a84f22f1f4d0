// Cost of exporting the largest animation the limits allow (500 frames,
// root + 199 faces, 600 points, Steps 8, every point moving in every
// step) to a GIF with anitool, at the default size and at twice the size
// in the monitor's shape: the time per exported step and the size of the
// file. Each export renders all 4000 steps with the replayer's code on
// the headless machine, compares each picture with the one before and
// compresses the changed rectangle; the drawing alone is measured too.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "anitool/anim_source.h"
#include "anitool/anitool.h"
#include "anitool/step_pictures.h"
#include "bench/largest_animation.h"
#include "document/anim_format.h"
#include "document/anim_model.h"
#include "platform/headless.h"
#include "support/paths.h"
#include "support/test_animation.h"

namespace {

constexpr int kFrames = kLargestFrames;
constexpr int kSteps = kLargestSteps;

struct Setup {
    std::filesystem::path dir;
    std::string ani;
};

const Setup& Prepared() {
    static Setup* setup = [] {
        auto* s = new Setup;
        s->dir = std::filesystem::temp_directory_path() /
                 ("anitool-bench-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        std::filesystem::create_directories(s->dir);
        s->ani = (s->dir / "LARGEST.ANI").string();
        pc::StartHeadless();
        InitDocument();
        LoadTestAnimation(LargestAnimation());
        if (Header.FaceCount != 200 || Header.CoordCount != 600 ||
            WriteAnimFile(HostToDos(s->ani)) != AnimFileError::None)
            std::abort();
        FreeAnimation();
        return s;
    }();
    return *setup;
}

// Arguments: the scale, and 1 for the monitor's shape.
void BM_ExportGif(benchmark::State& state) {
    const Setup& s = Prepared();
    const std::string out = (s.dir / "largest.gif").string();
    std::vector<std::string> args = {"anitool", "gif", s.ani, out, "--scale", std::to_string(state.range(0))};
    if (state.range(1) != 0) args.push_back("--aspect");
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    for (auto _ : state) {
        std::ostringstream sink, err;
        if (AnitoolMain(int(argv.size()), argv.data(), ToolStreams{sink, err, false}) != kExitOk) {
            state.SkipWithError(err.str().c_str());
            break;
        }
    }
    const double steps = double(kFrames) * kSteps;
    state.counters["step"] =
        benchmark::Counter(steps, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["gif_bytes"] = double(std::filesystem::file_size(out));
    state.counters["bytes_per_step"] = double(std::filesystem::file_size(out)) / steps;
}
BENCHMARK(BM_ExportGif)->Args({1, 0})->Args({2, 1})->Unit(benchmark::kSecond)->Iterations(1);

// The share of the replayer: the same 4000 steps drawn and read off the
// draw page, nothing written.
void BM_RenderSteps(benchmark::State& state) {
    const Setup& s = Prepared();
    for (auto _ : state) {
        StartToolMachine();
        std::string reason;
        if (!LoadSource(s.ani, reason)) {
            state.SkipWithError(reason.c_str());
            break;
        }
        ShownPalette palette;
        int64_t steps = 0;
        RenderRange(1, kFrames, palette, [&steps](const PagePicture& page, int64_t) {
            benchmark::DoNotOptimize(page.data());
            ++steps;
            return true;
        });
        FreeAnimation();
        if (steps != int64_t(kFrames) * kSteps) state.SkipWithError("steps missing");
    }
    state.counters["step"] = benchmark::Counter(
        double(kFrames) * kSteps, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RenderSteps)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
