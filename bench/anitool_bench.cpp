// Cost of exporting the largest animation the limits allow (500 frames,
// root + 199 faces, 600 points, Steps 8, every point moving in every
// step) to a GIF with anitool, at the default size and at twice the size
// in the monitor's shape: the time per exported step and the size of the
// file. Each export renders all 4000 steps with the replayer's code on
// the headless machine, compares each picture with the one before and
// codes the changed rectangle; the drawing alone is measured too.
//
// Beside gifsicle (Debian's, the yardstick only; tools/gif_sizes.sh
// installs it): every sample and the largest animation, at the default
// size and at --scale 2 --aspect, exported by anitool and then optimised
// by gifsicle -O3: both files' sizes, anitool's time and gifsicle's
// (processor time of its process), and whether both show the same
// pictures for the same time (decoded and composed as a viewer shows
// them; a run that finds a difference fails).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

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
#include "support/gif_read.h"
#include "support/paths.h"
#include "support/test_animation.h"

namespace {

constexpr int kFrames = kLargestFrames;
constexpr int kSteps = kLargestSteps;

struct Setup {
    std::filesystem::path dir;
    std::string ani;
};

bool setupMade = false;

const Setup& Prepared() {
    static Setup* setup = [] {
        setupMade = true;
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

// Processor time (user and system) of the finished child processes.
double ChildSeconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

bool HaveGifsicle() { return std::system("command -v gifsicle >/dev/null 2>&1") == 0; }

// Arguments: the animation (a sample's path, or "" for the largest), and
// 1 for --scale 2 --aspect.
void AgainstGifsicle(benchmark::State& state, const std::string& sample, bool large) {
    if (!HaveGifsicle()) {
        state.SkipWithError("gifsicle is not installed (tools/gif_sizes.sh installs it)");
        return;
    }
    const Setup& s = Prepared();
    const std::string ani = sample.empty() ? s.ani : sample;
    const std::string name = std::filesystem::path(ani).stem().string() + (large ? "-2a" : "-1");
    const std::string ours = (s.dir / (name + ".gif")).string(), theirs = (s.dir / (name + ".o3.gif")).string();
    std::vector<std::string> args = {"anitool", "gif", ani, ours};
    if (large) args.insert(args.end(), {"--scale", "2", "--aspect"});
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    for (auto _ : state) {
        std::ostringstream sink, err;
        if (AnitoolMain(int(argv.size()), argv.data(), ToolStreams{sink, err, false}) != kExitOk) {
            state.SkipWithError(err.str().c_str());
            return;
        }
    }
    const double before = ChildSeconds();
    const auto start = std::chrono::steady_clock::now();
    if (std::system(("gifsicle -O3 --no-warnings '" + ours + "' -o '" + theirs + "'").c_str()) != 0) {
        state.SkipWithError("gifsicle failed");
        return;
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpu = ChildSeconds() - before;

    const gifread::File a = gifread::Read(ours), b = gifread::Read(theirs);
    if (!a.ok || !b.ok || gifread::Timeline(a) != gifread::Timeline(b)) {
        state.SkipWithError("anitool's GIF and gifsicle's do not show the same");
        return;
    }
    const double bytes = double(std::filesystem::file_size(ours)), o3 = double(std::filesystem::file_size(theirs));
    state.counters["bytes"] = bytes;
    state.counters["gifsicle_bytes"] = o3;
    state.counters["size_vs_gifsicle"] = bytes / o3;
    state.counters["gifsicle_cpu_s"] = cpu;
    state.counters["gifsicle_wall_s"] = wall;
    state.counters["frames"] = double(a.frames.size());
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    std::vector<std::string> animations;
    for (const char* sample : {"SHAPE", "WALK", "BALL", "LOGO"})
        animations.push_back(std::string(SAMPLES_DIR) + "/" + sample + ".ANI");
    animations.push_back("");
    for (const std::string& ani : animations)
        for (bool large : {false, true}) {
            const std::string name = "BM_AgainstGifsicle/" + (ani.empty() ? std::string("LARGEST") :
                                                                 std::filesystem::path(ani).stem().string()) +
                                     (large ? "/scale2_aspect" : "/scale1");
            auto* b = benchmark::RegisterBenchmark(name.c_str(), [ani, large](benchmark::State& state) {
                AgainstGifsicle(state, ani, large);
            });
            b->Unit(ani.empty() ? benchmark::kSecond : benchmark::kMillisecond);
            if (ani.empty()) b->Iterations(1);
        }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The animation and the GIFs, when any benchmark made them.
    if (setupMade) std::filesystem::remove_all(Prepared().dir);
    return 0;
}
