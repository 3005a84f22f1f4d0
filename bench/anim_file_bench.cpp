// Cost of loading and saving the largest animation the limits allow
// (500 frames, root + 199 faces, 600 points) with LoadAnimation and
// SaveAnimation on the headless machine, against plain stdio reading and
// writing of the same bytes: once in the loader's own sequence of blocks
// (buffered), once as a single unbuffered transfer of the whole file.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "document_ui/anim_file.h"
#include "document/anim_model.h"
#include "gui/screen.h"
#include "platform/headless.h"
#include "support/paths.h"
#include "support/test_animation.h"

namespace {

constexpr int kFrames = 500;
constexpr int kFaces = 200;    // root + 198 triangles + one hexagon
constexpr int kCoords = 600;   // 198 * 3 + 6
constexpr size_t kFileSize = 819 + 26 * kFaces + size_t(kFrames) * (21 + 3 * kFaces + 4 * kCoords);

std::vector<Shape> MaxFaces() {
    std::vector<Shape> specs;
    for (int i = 0; i < 198; ++i) {
        const int16_t x = int16_t(-160 + 16 * (i % 20)), y = int16_t(-100 + 20 * (i / 20));
        specs.push_back(Shape{{{x, y}, {int16_t(x + 12), y}, {x, int16_t(y + 12)}},
                                 uint8_t(i % 16), uint8_t(16 + i % 200), int16_t(i % 7), 1});
    }
    specs.push_back(Shape{{{0, -20}, {17, -10}, {17, 10}, {0, 20}, {-17, 10}, {-17, -10}}, 14, 3, 2, 1});
    return specs;
}

// The bench's own directory on the host and its DOS spelling.
struct Files {
    std::filesystem::path hostDir;
    std::string dosDir;
    std::string Host(const std::string& name) const { return (hostDir / name).string(); }
    std::string Dos(const std::string& name) const { return dosDir + "\\" + name; }
};

// A fresh headless machine with the screen closed and nothing loaded; the
// reference file MAX.ANI written by SaveAnimation, and its bytes.
struct Setup {
    Files files;
    std::vector<char> bytes;
};

Setup& Prepared() {
    static Setup* setup = [] {
        auto* s = new Setup;
        s->files.hostDir = std::filesystem::temp_directory_path() /
                           ("anim-file-bench-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        std::filesystem::remove_all(s->files.hostDir);
        std::filesystem::create_directories(s->files.hostDir);
        s->files.dosDir = HostToDos(s->files.hostDir.string());
        pc::StartHeadless();
        InitDocument();
        LoadTestAnimation(ShapesAnim(MaxFaces(), kFrames, 1, -1, 8));
        SaveAnimation(nullptr, s->files.Dos("MAX.ANI"));
        FreeAnimation();
        std::FILE* f = std::fopen(s->files.Host("MAX.ANI").c_str(), "rb");
        if (f == nullptr) std::abort();
        s->bytes.resize(kFileSize + 1);
        const size_t n = std::fread(s->bytes.data(), 1, s->bytes.size(), f);
        std::fclose(f);
        s->bytes.resize(n);
        return s;
    }();
    return *setup;
}

bool CheckSetup(benchmark::State& state, const Setup& s) {
    if (s.bytes.size() != kFileSize || ScreenOpen || AnimLoaded) {
        state.SkipWithError("reference file not as expected");
        return false;
    }
    return true;
}

// The loader's transfers, in order: magic, header, "FACE" + table, then
// per frame "FRAME" + steps, per frame "INSTANCE" + instances, per frame
// "COORDS" + points, "END".
std::vector<size_t> LoaderBlocks() {
    std::vector<size_t> blocks = {8, 804, 4, 26 * kFaces};
    for (int i = 0; i < kFrames; ++i) blocks.insert(blocks.end(), {5, 2});
    for (int i = 0; i < kFrames; ++i) blocks.insert(blocks.end(), {8, 3 * kFaces});
    for (int i = 0; i < kFrames; ++i) blocks.insert(blocks.end(), {6, 4 * kCoords});
    blocks.push_back(3);
    return blocks;
}

void Finish(benchmark::State& state) {
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kFileSize));
}

void BM_LoadAnimation(benchmark::State& state) {
    Setup& s = Prepared();
    if (!CheckSetup(state, s)) return;
    const std::string name = s.files.Dos("MAX.ANI");
    for (auto _ : state) {
        bool done = false, changed = false;
        LoadAnimation(nullptr, name, done, changed);
        state.PauseTiming();
        if (!done || Header.FrameCount != kFrames || Header.FaceCount != kFaces ||
            Header.CoordCount != kCoords) {
            state.SkipWithError("load failed");
            break;
        }
        FreeAnimation();
        state.ResumeTiming();
    }
    Finish(state);
}

// The same bytes into one buffer with buffered stdio, block by block as
// the loader asks for them.
void BM_ReadPlainBlocks(benchmark::State& state) {
    Setup& s = Prepared();
    if (!CheckSetup(state, s)) return;
    const std::string host = s.files.Host("MAX.ANI");
    const std::vector<size_t> blocks = LoaderBlocks();
    std::vector<char> buffer(kFileSize);
    for (auto _ : state) {
        std::FILE* f = std::fopen(host.c_str(), "rb");
        size_t at = 0;
        for (size_t b : blocks) at += std::fread(buffer.data() + at, 1, b, f);
        std::fclose(f);
        if (at != kFileSize) {
            state.SkipWithError("short read");
            break;
        }
        benchmark::DoNotOptimize(buffer.data());
    }
    Finish(state);
}

// The whole file in one unbuffered transfer.
void BM_ReadPlainWhole(benchmark::State& state) {
    Setup& s = Prepared();
    if (!CheckSetup(state, s)) return;
    const std::string host = s.files.Host("MAX.ANI");
    std::vector<char> buffer(kFileSize);
    for (auto _ : state) {
        std::FILE* f = std::fopen(host.c_str(), "rb");
        std::setvbuf(f, nullptr, _IONBF, 0);
        const size_t n = std::fread(buffer.data(), 1, kFileSize, f);
        std::fclose(f);
        if (n != kFileSize) {
            state.SkipWithError("short read");
            break;
        }
        benchmark::DoNotOptimize(buffer.data());
    }
    Finish(state);
}

// The target is deleted (outside the timing) before every save, so that
// no overwrite question comes up.
void BM_SaveAnimation(benchmark::State& state) {
    Setup& s = Prepared();
    if (!CheckSetup(state, s)) return;
    bool done = false, changed = false;
    LoadAnimation(nullptr, s.files.Dos("MAX.ANI"), done, changed);
    if (!done) {
        state.SkipWithError("load failed");
        return;
    }
    const std::string host = s.files.Host("OUT.ANI");
    const std::string dos = s.files.Dos("OUT.ANI");
    for (auto _ : state) {
        state.PauseTiming();
        std::remove(host.c_str());
        state.ResumeTiming();
        SaveAnimation(nullptr, dos);
    }
    FreeAnimation();
    if (std::filesystem::file_size(host) != kFileSize) state.SkipWithError("saved file has the wrong size");
    Finish(state);
}

void BM_WritePlainBlocks(benchmark::State& state) {
    Setup& s = Prepared();
    if (!CheckSetup(state, s)) return;
    const std::string host = s.files.Host("PLAIN.ANI");
    const std::vector<size_t> blocks = LoaderBlocks();
    for (auto _ : state) {
        state.PauseTiming();
        std::remove(host.c_str());
        state.ResumeTiming();
        std::FILE* f = std::fopen(host.c_str(), "wb");
        size_t at = 0;
        for (size_t b : blocks) at += std::fwrite(s.bytes.data() + at, 1, b, f);
        if (std::fclose(f) != 0 || at != kFileSize) {
            state.SkipWithError("write failed");
            break;
        }
    }
    Finish(state);
}

void BM_WritePlainWhole(benchmark::State& state) {
    Setup& s = Prepared();
    if (!CheckSetup(state, s)) return;
    const std::string host = s.files.Host("PLAIN.ANI");
    for (auto _ : state) {
        state.PauseTiming();
        std::remove(host.c_str());
        state.ResumeTiming();
        std::FILE* f = std::fopen(host.c_str(), "wb");
        std::setvbuf(f, nullptr, _IONBF, 0);
        const size_t n = std::fwrite(s.bytes.data(), 1, kFileSize, f);
        if (std::fclose(f) != 0 || n != kFileSize) {
            state.SkipWithError("write failed");
            break;
        }
    }
    Finish(state);
}

BENCHMARK(BM_LoadAnimation)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadPlainBlocks)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadPlainWhole)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveAnimation)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WritePlainBlocks)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WritePlainWhole)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(Prepared().files.hostDir);
    return 0;
}
