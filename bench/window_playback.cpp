// Playback in the real window: the largest animation the limits allow
// (the root object and 199 faces, 600 points, all moving, Steps 8) played
// at the Rate given on the command line (default 70) until a key is
// pressed. Afterwards it prints how many page flips there were, the pace
// in steps per second against the pace the Rate asks for, how evenly the
// flips came, how many steps were lost after the first second, and the CPU
// time the process took during playback as a share of one core. What it
// keeps per flip does not grow with the length of the run, so that a long
// run shows the program's own memory alone.
//
//   window_playback [RATE]
//
// Needs a display; tools/measure_playback.sh runs it under Xvfb for a
// minute and presses the key, tools/soak.sh for ten minutes.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

#include "document/anim_model.h"
#include "gui/screen.h"
#include "platform/machine.h"
#include "platform/vga.h"
#include "platform/window.h"
#include "replay/playback.h"
#include "bench/largest_animation.h"

namespace {

using WallClock = std::chrono::steady_clock;

constexpr int kFaces = 199;   // plus the root object: MaxFaces
constexpr int kPoints = 600;  // MaxCoords

// One sample per page flip: machine time, host time, process CPU time.
struct Flip {
    int64_t machine;
    WallClock::time_point wall;
    double cpu;
};

double ProcessCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Replay ticks (every second refresh) in machine clocks.
constexpr double kTickClocks = 2.0 * double(pc::kRefreshClocks);

// The flips as they come. Entering and leaving the replay mode may set a
// display start of their own, so the first and the last flip are left
// out: a gap is counted once a later flip shows that it was not the last.
struct Flips {
    int rate = 70;
    long count = 0;
    Flip first{};    // flip 1, where the measured stretch begins
    Flip recent[3];  // the latest flips, recent[(count - 1) % 3] the last
    // Gaps between flips in whole refreshes: at Rate 70 every gap is two,
    // at Rate 14 ten; anything else is a missed or doubled step.
    std::map<int64_t, long> gaps;
    // From one second after the measured stretch began: the first and the
    // latest flip, and the gaps between them.
    Flip settled{};
    Flip latest{};
    long settledGaps = -1;

    const Flip& Back(long n) const { return recent[(count - 1 - n) % 3]; }
};

void OnFlip(int64_t time, uint16_t, void* context) {
    auto* flips = static_cast<Flips*>(context);
    flips->recent[flips->count % 3] = Flip{time, WallClock::now(), ProcessCpuSeconds()};
    ++flips->count;
    if (flips->count == 2) flips->first = flips->Back(0);
    // Flip count - 2 is not the last: its gap to the one before counts.
    if (flips->count >= 4) {
        const Flip& from = flips->Back(2);
        const Flip& to = flips->Back(1);
        const int64_t d = to.machine - from.machine;
        ++flips->gaps[(d + pc::kRefreshClocks / 2) / pc::kRefreshClocks];
        if (to.machine - flips->first.machine > pc::kClockHz) {
            if (flips->settledGaps < 0) flips->settled = to;
            ++flips->settledGaps;
            flips->latest = to;
        }
    }
}

// Steps lost after the first second: the steps the Rate puts into that
// stretch less the flips there were. (A flip a refresh late followed by
// one a refresh early loses nothing.)
long LostAfterFirstSecond(const Flips& flips) {
    if (flips.settledGaps <= 0) return 0;
    const double ticks = double(flips.latest.machine - flips.settled.machine) / kTickClocks;
    return std::max(0L, std::lround(ticks * double(flips.rate) / 70.0) - flips.settledGaps);
}

}  // namespace

int main(int argc, char** argv) {
    int rate = 70;
    if (argc > 1) rate = std::atoi(argv[1]);
    if (rate < 1 || rate > 70) {
        std::fprintf(stderr, "usage: window_playback [RATE 1-70]\n");
        return 2;
    }

    pc::BootWindow();
    InitDocument();
    InitScreenModule();
    InitReplayModule();
    CheckHardware();
    InitScreen();

    LoadPlaybackAnimation(rate);
    if (Header.FaceCount != kFaces + 1 || Header.CoordCount != kPoints) {
        std::fprintf(stderr, "the scene has %d faces and %d points\n", Header.FaceCount, Header.CoordCount);
        return 1;
    }

    Flips flips;
    flips.rate = rate;
    pc::SetFlipObserver(&OnFlip, &flips);
    const double cpuStart = ProcessCpuSeconds();
    const auto wallStart = WallClock::now();
    PlayAnimation(1, Header.FrameCount);
    const double cpuEnd = ProcessCpuSeconds();
    const auto wallEnd = WallClock::now();
    pc::SetFlipObserver(nullptr, nullptr);
    CloseScreen();

    // The pace is taken between the first and the last flip of the steps,
    // leaving out one flip at each end.
    if (flips.count < 4) {
        std::printf("only %ld page flips: playback ended too soon\n", flips.count);
        return 1;
    }
    const Flip& a = flips.first;
    const Flip& b = flips.Back(1);
    const double intervals = double(flips.count - 3);
    const double machineSeconds = double(b.machine - a.machine) / double(pc::kClockHz);
    const double wallSeconds = std::chrono::duration<double>(b.wall - a.wall).count();
    const double stepsPerSecond = intervals / machineSeconds;
    const double stepsPerWallSecond = intervals / wallSeconds;
    // Rate steps per 70 replay ticks.
    const double expected = double(rate) / (70.0 * kTickClocks / double(pc::kClockHz));
    const double deviation = 100.0 * (stepsPerSecond - expected) / expected;
    const double deviationWall = 100.0 * (stepsPerWallSecond - expected) / expected;

    const double cpuShare = 100.0 * (b.cpu - a.cpu) / wallSeconds;
    const double wallAll = std::chrono::duration<double>(wallEnd - wallStart).count();
    const double cpuShareAll = 100.0 * (cpuEnd - cpuStart) / wallAll;

    std::printf("rate: %d\n", rate);
    std::printf("animation: %d faces, %d points, %d frames, Steps 8\n", Header.FaceCount, Header.CoordCount,
                Header.FrameCount);
    std::printf("flips: %ld\n", flips.count);
    std::printf("machine seconds: %.3f\n", machineSeconds);
    std::printf("wall seconds: %.3f\n", wallSeconds);
    std::printf("steps per second: %.4f (wall clock %.4f)\n", stepsPerSecond, stepsPerWallSecond);
    std::printf("expected steps per second: %.4f\n", expected);
    std::printf("deviation: %+.3f %% (wall clock %+.3f %%)\n", deviation, deviationWall);
    std::printf("gaps between flips (refreshes: count):");
    for (const auto& [refreshes, count] : flips.gaps) {
        std::printf(" %lld: %ld", static_cast<long long>(refreshes), count);
    }
    std::printf("\n");
    std::printf("steps lost after the first second: %ld\n", LostAfterFirstSecond(flips));
    std::printf("cpu: %.2f %% of one core while playing (%.2f %% over the whole playback call)\n", cpuShare,
                cpuShareAll);
    std::fflush(stdout);
    return 0;
}
