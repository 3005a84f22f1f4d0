// anitool svg: the files as headless Chromium paints them, paused at
// chosen times and drawn with crisp edges at 320 x 200, against the
// replayer's pages at the same moments: each shown step in the middle of
// its time, the smooth motion at the frames' starts, and the still. At
// least 99 % of the pixels agree (98 % for the largest animation, which is
// mostly edges); the rest lie on slanted edges, where the replayer's
// integer steps along an edge and the browser's exact line part by a
// pixel. And what the file leaves out: a face that never moves has no
// animation, a face drawn in several depth orders is written once.
#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <sstream>

#include "anitool/anim_source.h"
#include "anitool/step_pictures.h"
#include "anitool_fixture.h"
#include "bench/largest_animation.h"
#include "platform/machine.h"

using namespace anitool_test;
namespace fs = std::filesystem;

namespace {

// Seconds a step lasts at a played rate: 70 / Rate ticks of two refreshes.
double StepSeconds(int rate) {
    return 70.0 / rate * 2.0 * double(pc::kRefreshClocks) / double(pc::kClockHz);
}

// The share of the pixels that agree, below which a picture fails.
constexpr double kMinEqual = 0.99;

// A picture to take: the SVG, the time, and the page the replayer shows
// then (0xRRGGBB).
struct Shot {
    std::string svg;
    double seconds;
    std::vector<uint32_t> want;
    std::string what;
    double minEqual = kMinEqual;
};

// The screenshot as 0xRRGGBB; empty when it is not a PNG of 320 x 200.
std::vector<uint32_t> ReadScreenshot(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    const bool read = png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr);
    if (!read || image.width != kWidth || image.height != kHeight) return {};
    std::vector<uint32_t> pixels(size_t(kWidth) * kHeight);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint32_t(rgb[3 * i]) << 16 | uint32_t(rgb[3 * i + 1]) << 8 | rgb[3 * i + 2];
    return pixels;
}

// How a picture agrees with the page: the share of equal pixels (0 for a
// picture missing), and whether the page's last row and column, which the
// replayer never fills, are the same.
struct Agreement {
    double equal = 0;
    bool lastRowAndColumn = false;
};

// Takes every shot in one run of Chromium; the driver's complaint, if
// any, goes to `error`.
std::vector<Agreement> TakeInChromium(const std::vector<Shot>& shots, const std::string& dir, std::string& error) {
    std::vector<std::string> order;  // files in first-use order, their times
    std::vector<std::string> times;
    std::vector<size_t> index;       // shot -> its picture's number
    for (const Shot& s : shots) {
        auto it = std::find(order.begin(), order.end(), s.svg);
        if (it == order.end()) {
            order.push_back(s.svg);
            times.emplace_back();
            it = order.end() - 1;
        }
        std::string& t = times[size_t(it - order.begin())];
        std::ostringstream text;
        text.precision(9);
        text << s.seconds;
        t += (t.empty() ? "" : ",") + text.str();
    }
    // Pictures are numbered file by file, in the order of their times.
    std::vector<size_t> firstOf(order.size(), 0);
    for (size_t f = 1; f < order.size(); ++f)
        firstOf[f] = firstOf[f - 1] + size_t(std::count(times[f - 1].begin(), times[f - 1].end(), ',')) + 1;
    std::vector<size_t> taken(order.size(), 0);
    for (const Shot& s : shots) {
        const size_t f = size_t(std::find(order.begin(), order.end(), s.svg) - order.begin());
        index.push_back(firstOf[f] + taken[f]++);
    }

    const std::string shotDir = dir + "/shots", log = dir + "/chromium.log";
    fs::create_directories(shotDir);
    // Bounded: Chromium and its driver end with the run, or are ended.
    std::string command = "timeout -k 10 240 '" SVG_IN_CHROMIUM "' '" + shotDir + "' 320 200";
    for (size_t f = 0; f < order.size(); ++f) command += " '" + order[f] + "' " + times[f];
    const int status = std::system((command + " 2>'" + log + "'").c_str());
    if (status != 0) {
        const std::vector<uint8_t> text = ReadHost(log);
        error = "the browser run failed (" + std::to_string(status) + "): " + std::string(text.begin(), text.end());
    }
    std::vector<Agreement> agree;
    for (size_t k = 0; k < shots.size(); ++k) {
        const std::vector<uint32_t> got = ReadScreenshot(shotDir + "/" + std::to_string(index[k]) + ".png");
        Agreement a;
        if (got.size() == shots[k].want.size()) {
            a.lastRowAndColumn = true;
            size_t same = 0;
            for (size_t i = 0; i < got.size(); ++i) {
                same += got[i] == shots[k].want[i];
                const bool edge = i % kWidth == kWidth - 1 || i / kWidth == kHeight - 1;
                a.lastRowAndColumn &= !edge || got[i] == shots[k].want[i];
            }
            a.equal = double(same) / double(got.size());
        }
        agree.push_back(a);
    }
    return agree;
}

// The draw page as the window would show it.
std::vector<uint32_t> DrawPageRgb() {
    std::vector<uint32_t> page;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const uint8_t index = pc::PlaneByte(x & 3, uint32_t(DrawPage) + RowOffset[y] + uint32_t(x >> 2));
            uint8_t rgb[3];
            pc::DacRegister(index, rgb[0], rgb[1], rgb[2]);
            page.push_back(uint32_t(pc::DacLevelTo8(rgb[0])) << 16 | uint32_t(pc::DacLevelTo8(rgb[1])) << 8 |
                           pc::DacLevelTo8(rgb[2]));
        }
    return page;
}

// Each frame of the range with steps, itself, as the replayer fills it in
// the depth order playback gives it there: what the smooth motion shows
// as the frame starts.
std::vector<std::vector<uint32_t>> FramesInPlaybackOrder(const std::string& dos, int16_t first, int16_t last) {
    StartFresh();
    AnimFileRead read = ReadAnimFile(dos);
    EXPECT_EQ(read.error, AnimFileError::None);
    AdoptAnimation(read.anim);
    std::vector<std::vector<uint32_t>> pages;
    PlaybackRange range;
    EXPECT_TRUE(OpenPlaybackRange(first, last, range));
    EnterReplayMode();
    PreparePlaybackRange(range);
    FrameNode* cur = range.firstNode;
    for (int i = 1; i <= range.n; ++i, cur = NextRangeFrame(range, cur)) {
        if (cur->Steps <= 0) continue;
        for (int j = 0; j < Header.CoordCount; ++j)
            PointBuffer[j] = Coord{int16_t(cur->Coords[j].X + 160), int16_t(cur->Coords[j].Y + 100)};
        ClearDrawPage();
        DrawStep(DrawListTable[i - 1], cur->Instances);
        pages.push_back(DrawPageRgb());
    }
    ClosePlaybackRange(range);
    FreeAnimation();
    return pages;
}

// A square that crosses the page and passes behind a triangle that
// changes depth; a frame that hides the triangle; one with Steps 0; a
// band reaching beyond the page's edges on three sides (the replayer never
// fills the last row and column); a face that never moves. Rate 40.
AnimDef Crossing() {
    AnimDef def;
    def.rate = 40;
    def.faces = {FaceDef{4, 1, 15, false}, FaceDef{3, 2, 12, false}, FaceDef{4, 3, 10, false},
                 FaceDef{5, 4, 11, false}};
    def.frames.clear();
    const std::vector<Coord> tri = {{-10, -40}, {50, 10}, {-40, 35}};
    const std::vector<Coord> still = {{100, -90}, {140, -80}, {130, -50}, {110, -45}, {95, -70}};
    const int xs[5] = {-120, -20, 30, 90, 60};
    const int16_t steps[5] = {3, 4, 0, 5, 2};
    const int16_t triZ[5] = {5, -5, -5, 5, 5};
    const uint8_t triShown[5] = {1, 1, 1, 0, 1};
    for (int k = 0; k < 5; ++k) {
        const int16_t x = int16_t(xs[k]), bandTop = int16_t(70 + 3 * k);
        std::vector<Coord> points = {{x, -15}, {int16_t(x + 40), -15}, {int16_t(x + 47), 25}, {x, 25}};
        points.insert(points.end(), tri.begin(), tri.end());
        for (Coord c : std::vector<Coord>{{-200, bandTop}, {200, int16_t(bandTop + 9)}, {200, 130}, {-200, 130}})
            points.push_back(c);
        points.insert(points.end(), still.begin(), still.end());
        def.frames.push_back(FrameDef{steps[k], points, {{1, 0}, {triShown[k], triZ[k]}, {1, 9}, {1, 9}}});
    }
    return def;
}
constexpr int kCrossingSteps = 14;  // 3 + 4 + 5 + 2

class SvgTest : public AnitoolTest {};

TEST_F(SvgTest, ChromiumPaintsTheReplayersPages) {
    const std::string crossing = Save(Crossing(), "CROSS.ANI");
    std::vector<Shot> shots;

    // Every step of the fixture, and steps spread over each sample, in the
    // middle of their time.
    struct StepsCase {
        std::string file, dos;
        int rate;
        size_t every;
    };
    std::vector<StepsCase> stepCases = {{crossing, Dos("CROSS.ANI"), 40, 1}};
    for (const char* name : {"SHAPE", "WALK", "BALL", "LOGO"}) {
        const std::string sample = std::string(SAMPLES_DIR) + "/" + name + ".ANI";
        stepCases.push_back({sample, HostToDos(sample), 0, 5});
    }
    for (const StepsCase& c : stepCases) {
        const std::string svg = Host(fs::path(c.file).stem().string() + ".svg");
        const ToolRun run = RunTool({"svg", c.file, svg});
        ASSERT_EQ(run.code, kExitOk) << run.err;
        EXPECT_EQ(run.err, "");
        // One pass and the first step of the next.
        StartFresh();
        AnimFileRead read = ReadAnimFile(c.dos);
        ASSERT_EQ(read.error, AnimFileError::None);
        const int rate = std::clamp<int>(read.anim.header.Rate, 1, 70);
        const int16_t frames = read.anim.header.FrameCount;
        int64_t steps = 0;
        for (FrameNode* node = read.anim.firstFrame; node != nullptr; node = node->Next)
            steps += std::max<int>(0, node->Steps);
        FreeLoadedAnimation(read.anim);
        const Shown shown = PlayAndRecord(c.dos, 1, frames, (steps + 3) * 70 / rate * 29 + 500);
        ASSERT_GT(int64_t(shown.pages.size()), steps);
        for (int64_t s = 0; s < steps; s += int64_t(c.every))
            shots.push_back(Shot{svg, (double(s) + 0.5) * StepSeconds(rate), shown.Rgb(shown.pages[size_t(s)]),
                                 svg + " step " + std::to_string(s + 1)});
        // After one loop it starts again.
        shots.push_back(Shot{svg, (double(steps) + 0.5) * StepSeconds(rate), shown.Rgb(shown.pages[0]), svg + " again"});
    }

    // The smooth motion as each frame starts, and in the loop after.
    for (const std::string& file : {crossing, std::string(SAMPLES_DIR) + "/LOGO.ANI"}) {
        const std::string svg = Host(fs::path(file).stem().string() + "-smooth.svg");
        ASSERT_EQ(RunTool({"svg", file, svg, "--smooth"}).code, kExitOk);
        StartFresh();
        AnimFileRead read = ReadAnimFile(HostToDos(file));
        ASSERT_EQ(read.error, AnimFileError::None);
        const int rate = std::clamp<int>(read.anim.header.Rate, 1, 70);
        const int16_t frames = read.anim.header.FrameCount;
        std::vector<int> starts;  // of the frames with steps, in steps
        int at = 0;
        for (FrameNode* node = read.anim.firstFrame; node != nullptr; node = node->Next)
            if (node->Steps > 0) {
                starts.push_back(at);
                at += node->Steps;
            }
        FreeLoadedAnimation(read.anim);
        const std::vector<std::vector<uint32_t>> pages = FramesInPlaybackOrder(HostToDos(file), 1, frames);
        ASSERT_EQ(pages.size(), starts.size());
        // A millisecond in: the frame's own order, its points (nearly) still.
        for (size_t k = 0; k < starts.size(); ++k)
            shots.push_back(Shot{svg, starts[k] * StepSeconds(rate) + 0.001, pages[k], svg + " frame " + std::to_string(k)});
        shots.push_back(Shot{svg, at * StepSeconds(rate) + 0.001, pages[0], svg + " again"});
    }

    // The still: frame 4, with the triangle hidden.
    ASSERT_EQ(RunTool({"svg", crossing, Host("still.svg"), "--frame", "4"}).code, kExitOk);
    const Shown still = PlayAndRecord(Dos("CROSS.ANI"), 4, 4, 300);
    ASSERT_FALSE(still.pages.empty());
    shots.push_back(Shot{Host("still.svg"), 0, still.Rgb(still.pages[0]), "still"});
    shots.push_back(Shot{Host("still.svg"), 5, still.Rgb(still.pages[0]), "still later"});

    // The largest animation: a screen of small triangles, nearly a
    // quarter of its pixels on slanted edges, where the two part most.
    {
        StartFresh();
        LoadTestAnimation(LargestAnimation());
        ASSERT_EQ(WriteAnimFile(Dos("LARGEST.ANI")), AnimFileError::None);
        FreeAnimation();
        ASSERT_EQ(RunTool({"svg", Host("LARGEST.ANI"), Host("largest.svg")}).code, kExitOk);
        // The replayer's pages of a few steps, as the video and GIF take them.
        StartToolMachine();
        std::string reason;
        ASSERT_TRUE(LoadSource(Host("LARGEST.ANI"), reason)) << reason;
        ShownPalette palette;
        RenderRange(1, kLargestFrames, palette, [&](const PagePicture& page, int64_t step) {
            if (step % 700 == 3) {
                std::vector<uint32_t> rgb;
                for (uint8_t i : page)
                    rgb.push_back(uint32_t(palette.rgb[i][0]) << 16 | uint32_t(palette.rgb[i][1]) << 8 | palette.rgb[i][2]);
                shots.push_back(Shot{Host("largest.svg"), (double(step) + 0.5) * StepSeconds(70), rgb,
                                     "largest step " + std::to_string(step + 1), 0.98});
            }
            return true;
        });
        FreeAnimation();
    }

    std::string error;
    const std::vector<Agreement> agree = TakeInChromium(shots, dir_.Host().string(), error);
    ASSERT_EQ(error, "");
    double least = 1;
    std::map<std::string, std::pair<double, int>> perFile;  // sum and count
    for (size_t k = 0; k < shots.size(); ++k) {
        EXPECT_GE(agree[k].equal, shots[k].minEqual) << shots[k].what;
        EXPECT_TRUE(agree[k].lastRowAndColumn) << shots[k].what;
        least = std::min(least, agree[k].equal);
        auto& [sum, count] = perFile[fs::path(shots[k].svg).filename().string()];
        sum += agree[k].equal;
        ++count;
    }
    // The figures, for the record.
    for (const auto& [name, figures] : perFile)
        std::cout << name << ": " << figures.second << " pictures, " << 100 * figures.first / figures.second
                  << " % of pixels equal on average\n";
    std::cout << 100 * least << " % at least\n";
    RecordProperty("least_equal_percent", std::to_string(100 * least));
}

// Counts of an SVG's parts.
size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST_F(SvgTest, WhatRepeatsIsWrittenOnce) {
    const std::string file = Save(Crossing(), "CROSS.ANI");
    ASSERT_EQ(RunTool({"svg", file, Host("steps.svg")}).code, kExitOk);
    ASSERT_EQ(RunTool({"svg", file, Host("smooth.svg"), "--smooth"}).code, kExitOk);
    for (const char* name : {"steps.svg", "smooth.svg"}) {
        SCOPED_TRACE(name);
        const std::vector<uint8_t> bytes = ReadHost(Host(name));
        const std::string svg(bytes.begin(), bytes.end());
        // The triangle's depth and visibility make three orders of the
        // faces (all four, the square before the triangle, the triangle
        // left out), each a group shown while its frames play; every face
        // is in more than one, so each is defined once and used in each.
        EXPECT_EQ(Count(svg, "<polygon"), 4u);
        EXPECT_EQ(Count(svg, "<g"), 1u + 3u);
        EXPECT_EQ(Count(svg, "<use"), 4u + 4u + 3u);
        EXPECT_EQ(Count(svg, "attributeName=\"display\""), 3u);
        // Only the square and the band move.
        EXPECT_EQ(Count(svg, "attributeName=\"points\""), 2u);
    }
}

}  // namespace
