// anitool gif and png: the pictures are the replayer's own pages, pixel
// for pixel and colour for colour, the GIF's delays follow its pace, and
// outputs that cannot be written fail cleanly.
#include <algorithm>
#include <filesystem>

#include "anitool_fixture.h"
#include "platform/machine.h"

using namespace anitool_test;
namespace fs = std::filesystem;

namespace {

// Seconds of machine time between two flips.
double Seconds(int64_t from, int64_t to) { return double(to - from) / double(pc::kClockHz); }

// A replay tick: two refreshes.
const double kTick = 2.0 * double(pc::kRefreshClocks) / double(pc::kClockHz);

// The corners run around the rectangle, and the far ones lie at x + w and y + h, so Rect(0, 0, 20,
// 20) spans 0 to 20 on both axes. The sums are narrowed to int16_t, so they have to stay within
// its range.
std::vector<Coord> Rect(int x, int y, int w, int h) {
    return {{int16_t(x), int16_t(y)},
            {int16_t(x + w), int16_t(y)},
            {int16_t(x + w), int16_t(y + h)},
            {int16_t(x), int16_t(y + h)}};
}

// Puts b's points after a's. The order matters to Walker: its square's four points come first and
// the triangle's three follow, matching the order and point counts of its faces.
std::vector<Coord> Join(std::vector<Coord> a, const std::vector<Coord>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A square (colour 1) that moves, stands still from frame 2 to 3, heads
// for frame 4 (Steps 0: never shown itself) and on to frame 5, over a
// triangle (colour 2) that changes depth so that the square passes
// behind it. Rate 30: a step every 2 1/3 ticks.
AnimDef Walker() {
    AnimDef def;
    def.rate = 30;
    def.faces = {FaceDef{4, 1, 15, false}, FaceDef{3, 2, 12, false}};
    // Drops whatever frames a default definition brings, so that the loop below alone decides the
    // numbering: entry k of the arrays becomes frame k + 1.
    def.frames.clear();
    const std::vector<Coord> tri = {{-10, -30}, {40, 10}, {-30, 25}};
    // The three arrays are read side by side, one entry per frame. The equal positions at indexes
    // 1 and 2 are the standstill, and the sign change in triZ is what moves the triangle to the
    // other side of the square, which stays at depth 0.
    const int xs[5] = {-80, 0, 0, 40, 70};
    const int16_t steps[5] = {4, 3, 4, 0, 2};
    const int16_t triZ[5] = {5, 5, -5, -5, 5};
    for (int k = 0; k < 5; ++k)
        def.frames.push_back(FrameDef{steps[k], Join(Rect(xs[k], -10, 25, 25), tri), {{1, 0}, {1, triZ[k]}}});
    return def;
}

// Colour 2 with levels that show how 6 bits are widened.
void OddColour() { Header.Palette[2][0] = 1, Header.Palette[2][1] = 33, Header.Palette[2][2] = 62; }

// The sum of Walker's steps, 4 + 3 + 4 + 0 + 2. It has to change together with that array, because
// the tests use it to find where a pass ends.
constexpr size_t kWalkerSteps = 13;

// Runs of equal consecutive pages: each page and the step it starts at.
struct PageRun {
    // Points into the vector given to Runs and owns nothing, so that vector must outlive the runs
    // and must not be resized meanwhile.
    const std::vector<uint8_t>* page;
    size_t step;
};
// Looks only at the first count pages, which must exist. A page is compared with the latest run
// alone, so one that comes back later starts a new run: pages A, A, B, A give runs starting at 0,
// 2 and 3. A count of zero gives no runs.
std::vector<PageRun> Runs(const std::vector<std::vector<uint8_t>>& pages, size_t count) {
    std::vector<PageRun> runs;
    for (size_t k = 0; k < count; ++k)
        if (runs.empty() || *runs.back().page != pages[k]) runs.push_back({&pages[k], k});
    return runs;
}

TEST_F(AnitoolTest, GifShowsTheReplayersPagesInItsColoursAtItsPace) {
    const std::string file = Save(Walker(), "WALK.ANI", OddColour);
    const std::string out = Host("walk.gif");
    const ToolRun run = RunTool({"gif", file, out});
    ASSERT_EQ(run.code, kExitOk) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
    const GifRead gif = ReadGif(out);
    ASSERT_TRUE(gif.ok);
    EXPECT_EQ(gif.width, kWidth);
    EXPECT_EQ(gif.height, kHeight);
    EXPECT_EQ(gif.loopCount, 0) << "loops for ever, as playback does";

    // Three passes: 39 steps of 70/30 ticks make exactly 91 ticks.
    const Shown shown = PlayAndRecord(Dos("WALK.ANI"), 1, 5, 3500);
    const size_t S = kWalkerSteps;
    // More than three passes are needed because times[3 * S], the start of the fourth, is read
    // below to measure the length of the first three.
    ASSERT_GT(shown.pages.size(), 3 * S);
    // Once the second pass is known to equal the first, comparing the GIF with the first 13 pages
    // is enough to stand for the whole loop.
    for (size_t k = 0; k < S; ++k) ASSERT_EQ(shown.pages[S + k], shown.pages[k]) << "passes repeat, step " << k;

    // One GIF frame per run of equal pages, each shown from (nearly) the
    // moment playback shows it, in the colours the window shows; no delay
    // under two hundredths.
    const std::vector<PageRun> runs = Runs(shown.pages, S);
    ASSERT_LT(runs.size(), S) << "the still frame's steps are merged";
    ASSERT_EQ(gif.frames.size(), runs.size());
    // Hundredths of a second from the start of the GIF to frame j. Comparing this running sum,
    // rather than single delays, catches rounding errors that would pile up over the pass.
    int at = 0;
    for (size_t j = 0; j < runs.size(); ++j) {
        EXPECT_TRUE(gif.frames[j].shown == shown.Rgb(*runs[j].page)) << "frame " << j;
        EXPECT_NEAR(at / 100.0, Seconds(shown.times[0], shown.times[runs[j].step]), kTick + 0.005) << "frame " << j;
        EXPECT_GE(gif.frames[j].delay, 2) << "frame " << j;
        at += gif.frames[j].delay;
        if (j > 0) {
            // After the first frame, the stored rectangle must be smaller than the page. The shown
            // picture is still compared whole above, so a rectangle that misses part of a change
            // fails there.
            EXPECT_LT(gif.frames[j].width * gif.frames[j].height, kWidth * kHeight) << "only the change";
        }
    }
    // One pass is 13 * 70/30 = 30 1/3 ticks, not a whole number, so a single recorded pass can be
    // off by part of a tick. Three passes make 91 ticks, and a third of their time is the exact
    // length to compare with.
    EXPECT_NEAR(gif.TotalDelay() / 100.0, Seconds(shown.times[0], shown.times[3 * S]) / 3, 0.01);

    // The first picture exactly as the window shows it, colour 2 (levels
    // 1, 33, 62) widened as the window widens it.
    ASSERT_EQ(shown.rgb.size(), size_t(kWidth * kHeight));
    EXPECT_TRUE(gif.frames[0].shown == shown.rgb);
    // Each 6-bit level v becomes v * 4 + v / 16: 1 gives 04, 33 gives 132 + 2 = 86 hex, and 62
    // gives 248 + 3 = FB hex.
    EXPECT_EQ(shown.colour[2], 0x0486FBu);
    // Colour 2 must really occur in the picture, or the comparison above would say nothing about
    // how it is widened.
    EXPECT_GT(std::count(gif.frames[0].shown.begin(), gif.frames[0].shown.end(), 0x0486FBu), 0);
}

struct RateCase {
    // The rate as saved in the file, which may be 0.
    int16_t stored;
    // Bounds for a single delay in hundredths of a second. They differ where a step is no whole
    // number of hundredths, so that delays may alternate around the true length.
    int minDelay, maxDelay;
};

// Readable case names in the test lists.
void PrintTo(const RateCase& c, std::ostream* os) { *os << "Rate " << c.stored; }

class GifRateTest : public AnitoolTest, public ::testing::WithParamInterface<RateCase> {};

TEST_P(GifRateTest, DelaysAddUpToOnePassOfPlayback) {
    const RateCase c = GetParam();
    // Six steps, all different; at every rate they make whole ticks.
    AnimDef def;
    def.rate = c.stored;
    def.faces = {FaceDef{4, 1, 15, false}};
    // Three steps out and three back. As no two neighbouring pages are equal, none are merged and
    // the GIF must have exactly six frames.
    def.frames = {FrameDef{3, Rect(0, 0, 20, 20), {}}, FrameDef{3, Rect(30, 0, 20, 20), {}}};
    const std::string file = Save(def, "RATE.ANI");
    const std::string out = Host("rate.gif");
    ASSERT_EQ(RunTool({"gif", file, out}).code, kExitOk);
    const GifRead gif = ReadGif(out);
    ASSERT_TRUE(gif.ok);
    ASSERT_EQ(gif.frames.size(), 6u);
    for (const GifFrame& f : gif.frames) {
        EXPECT_GE(f.delay, c.minDelay);
        EXPECT_LE(f.delay, c.maxDelay);
    }
    // Six steps of 70 / rate ticks, two refreshes a tick, in milliseconds, plus a second to spare.
    // Rate 30 gives 14 ticks, 400 ms, so 1400. The max keeps rate 0 from dividing by zero and
    // treats it as 1: 420 ticks, 12000 ms, so 13000.
    const int loopMs = int(6 * 70 / std::max<int>(1, c.stored) * 2 * 1000 / 70) + 1000;
    const Shown shown = PlayAndRecord(Dos("RATE.ANI"), 1, 2, 2 * loopMs);
    ASSERT_GT(shown.times.size(), 6u);
    // times[6] is the start of the second pass. The tolerance is for the whole sum, so rounding
    // must be carried from step to step: at rate 14, six delays of 14 make 84 where 85.7 is due,
    // and would fail.
    EXPECT_NEAR(gif.TotalDelay() / 100.0, Seconds(shown.times[0], shown.times[6]), 0.01);
}

INSTANTIATE_TEST_SUITE_P(Rates, GifRateTest,
                         ::testing::Values(RateCase{70, 2, 3},       // 2.86 hundredths a step
                                           RateCase{30, 6, 7},       // 6.67
                                           RateCase{14, 14, 15},     // 14.29
                                           RateCase{0, 200, 200}));  // played as 1: two seconds

struct SizeCase {
    int scale;
    bool aspect;
    // In page pixels, before any scaling.
    std::vector<int> crop;  // x, y, w, h; empty for the whole page
    // The expected output size: the width is the part's width times scale, the height likewise and
    // then times 6/5 with aspect. The 60 by 50 part at scale 2 gives 120 by 50 * 2 * 6 / 5 = 120.
    int width, height;
};

void PrintTo(const SizeCase& c, std::ostream* os) {
    *os << "scale " << c.scale << (c.aspect ? " aspect" : "");
    if (!c.crop.empty()) *os << " crop " << c.crop[0] << "," << c.crop[1] << "," << c.crop[2] << "," << c.crop[3];
}

class SizeTest : public AnitoolTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(SizeTest, EveryPixelBecomesABlockOfWholeRows) {
    const SizeCase c = GetParam();
    const std::string file = Save(Walker(), "WALK.ANI");
    std::vector<std::string> size = {"--scale", std::to_string(c.scale)};
    if (c.aspect) size.push_back("--aspect");
    if (!c.crop.empty()) {
        size.push_back("--crop");
        size.push_back(std::to_string(c.crop[0]) + "," + std::to_string(c.crop[1]) + "," + std::to_string(c.crop[2]) +
                       "," + std::to_string(c.crop[3]));
    }
    // Takes its arguments by value and appends the size options, so that the GIF and the PNG are
    // made with the same ones.
    auto with = [&](std::vector<std::string> args) {
        args.insert(args.end(), size.begin(), size.end());
        return args;
    };
    ASSERT_EQ(RunTool(with({"gif", file, Host("big.gif"), "--to", "2"})).code, kExitOk);
    ASSERT_EQ(RunTool(with({"png", file, Host("big.png"), "--frame", "1"})).code, kExitOk);
    const GifRead gif = ReadGif(Host("big.gif"));
    Picture png;
    ASSERT_TRUE(ReadPalettePng(Host("big.png"), png));

    // Output pixel (x, y) shows page pixel (left + x / scale, top + r):
    // r = y * 5 / (6 * scale) in the monitor's shape (6 rows for every 5),
    // r = y / scale otherwise.
    const int left = c.crop.empty() ? 0 : c.crop[0], top = c.crop.empty() ? 0 : c.crop[1];
    // Builds the expected picture from a recorded page by the rule above. Multiplying by 5 before
    // dividing matters: at scale 1 with aspect, rows 0 to 5 show page rows 0, 0, 1, 2, 3, 4. In
    // the cropped case the last row, 119, gives 119 * 5 / 12 = 49, page row 129, the last one of
    // the part.
    auto visible = [&](const std::vector<uint8_t>& page) {
        std::vector<uint8_t> out;
        for (int y = 0; y < c.height; ++y) {
            const int r = top + (c.aspect ? y * 5 / (6 * c.scale) : y / c.scale);
            for (int x = 0; x < c.width; ++x) out.push_back(page[size_t(r) * kWidth + size_t(left + x / c.scale)]);
        }
        return out;
    };
    const Shown range = PlayAndRecord(Dos("WALK.ANI"), 1, 2, 1500);
    // Frames 1 and 2 have 4 + 3 = 7 steps, the same range that --to 2 gives the GIF.
    ASSERT_GE(range.pages.size(), 7u);
    std::vector<std::vector<uint8_t>> shown;
    for (size_t k = 0; k < 7; ++k) shown.push_back(visible(range.pages[k]));
    ASSERT_TRUE(gif.ok);
    ASSERT_EQ(gif.width, c.width);
    ASSERT_EQ(gif.height, c.height);
    // Runs are taken after cropping, since a change outside the part leaves the output unchanged
    // and must not make a GIF frame of its own.
    const std::vector<PageRun> runs = Runs(shown, 7);
    ASSERT_EQ(gif.frames.size(), runs.size());
    for (size_t j = 0; j < runs.size(); ++j) EXPECT_TRUE(gif.frames[j].shown == range.Rgb(*runs[j].page)) << j;

    const Shown frame = PlayAndRecord(Dos("WALK.ANI"), 1, 1, 300);
    ASSERT_FALSE(frame.pages.empty());
    ASSERT_EQ(png.width, c.width);
    ASSERT_EQ(png.height, c.height);
    EXPECT_EQ(png.pixels, visible(frame.pages[0]));
}

INSTANTIATE_TEST_SUITE_P(Sizes, SizeTest,
                         ::testing::Values(SizeCase{1, false, {}, 320, 200}, SizeCase{2, false, {}, 640, 400},
                                           SizeCase{1, true, {}, 320, 240}, SizeCase{3, true, {}, 960, 720},
                                           // The square enters the part half-way through.
                                           SizeCase{2, true, {150, 80, 60, 50}, 120, 120},
                                           SizeCase{1, false, {319, 199, 1, 1}, 1, 1}));

TEST_F(AnitoolTest, PngFrameIsTheFrameAsAOneFrameRangeShowsIt) {
    const std::string file = Save(Walker(), "WALK.ANI", OddColour);
    const std::string out = Host("frame3.png");
    const ToolRun run = RunTool({"png", file, out, "--frame", "3"});
    ASSERT_EQ(run.code, kExitOk) << run.err;
    EXPECT_EQ(run.out + run.err, "");
    Picture png;
    ASSERT_TRUE(ReadPalettePng(out, png));
    // Frame 3 alone: the square unmoved and behind the triangle.
    const Shown shown = PlayAndRecord(Dos("WALK.ANI"), 3, 3, 300);
    ASSERT_FALSE(shown.pages.empty());
    ASSERT_EQ(png.pixels, shown.pages[0]);
    ASSERT_EQ(png.palette.size(), 256u);
    // Goes through the pixels, so only palette entries the picture uses are compared. The size
    // check before it keeps any pixel value a valid index.
    for (size_t i = 0; i < shown.rgb.size(); ++i) ASSERT_EQ(png.palette[png.pixels[i]], shown.rgb[i]) << "pixel " << i;
}

TEST_F(AnitoolTest, PngStepsAreNumberedPagesOfTheRange) {
    const std::string file = Save(Walker(), "WALK.ANI");
    const std::string dir = Host("steps");
    const ToolRun run = RunTool({"png", file, dir, "--from", "2", "--to", "3"});
    ASSERT_EQ(run.code, kExitOk) << run.err;
    // Frames 2 and 3: 3 + 4 steps, equal ones too (the numbers count steps).
    const Shown shown = PlayAndRecord(Dos("WALK.ANI"), 2, 3, 1500);
    ASSERT_GE(shown.pages.size(), 7u);
    // File numbers start at 1 while recorded pages start at 0, hence the k - 1 below.
    for (int k = 1; k <= 7; ++k) {
        char name[16];
        std::snprintf(name, sizeof name, "/%04d.png", k);
        Picture png;
        ASSERT_TRUE(ReadPalettePng(dir + name, png)) << name;
        EXPECT_EQ(png.pixels, shown.pages[size_t(k - 1)]) << name;
    }
    EXPECT_FALSE(fs::exists(dir + "/0008.png"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 7) << "no temporary files left";
}

struct LoopCase {
    const char* option;  // "" for none
    // The GIF loop extension counts repeats after the first showing, so three plays are stored as
    // 2. A single play needs no extension, and 0 means for ever.
    int count;           // the extension's count; -1 without it
};

void PrintTo(const LoopCase& c, std::ostream* os) { *os << "loops '" << c.option << "'"; }

class LoopTest : public AnitoolTest, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(LoopTest, LoopsAreHowOftenViewersPlayIt) {
    const LoopCase c = GetParam();
    const std::string file = Save(Walker(), "WALK.ANI");
    std::vector<std::string> args = {"gif", file, Host("loop.gif")};
    // With an empty option the flag is left out altogether, which tests the default rather than an
    // empty value.
    if (*c.option != 0) args.insert(args.end(), {"--loops", c.option});
    ASSERT_EQ(RunTool(args).code, kExitOk);
    const GifRead gif = ReadGif(Host("loop.gif"));
    ASSERT_TRUE(gif.ok);
    EXPECT_EQ(gif.loopCount, c.count);
}

INSTANTIATE_TEST_SUITE_P(Loops, LoopTest,
                         ::testing::Values(LoopCase{"", 0}, LoopCase{"0", 0}, LoopCase{"1", -1}, LoopCase{"3", 2}));

TEST_F(AnitoolTest, OutputsThatCannotBeWrittenFailWithoutLeavingAnything) {
    const std::string file = Save(Walker(), "WALK.ANI");
    // An ordinary file that stands in the way twice: as the directory for PNG steps and as the
    // parent directory of a video. The directory "none" is never made.
    dir_.File("plain");
    // Some cases name the animation itself as the output, so its bytes are kept to show at the end
    // that a refusal left them alone.
    const Bytes before = ReadHost(file);
    struct Case {
        std::vector<std::string> args;
        std::string named;  // the path the error line names
        std::string reason;
    };
    const std::vector<Case> cases = {
        {{"gif", file, Host("none/walk.gif")}, Host("none/walk.gif"), "cannot write"},
        {{"png", file, Host("none/walk.png"), "--frame", "1"}, Host("none/walk.png"), "cannot write"},
        {{"png", file, Host("plain")}, Host("plain"), "cannot make the directory"},
        {{"gif", file, file}, file, "is the animation being read"},
        {{"png", file, file, "--frame", "2"}, file, "is the animation being read"},
        {{"video", file, Host("none/walk.mp4")}, Host("none/walk.mp4"), "cannot write"},
        {{"video", file, Host("plain/walk.webm")}, Host("plain/walk.webm"), "cannot write"},
        {{"svg", file, Host("none/walk.svg")}, Host("none/walk.svg"), "cannot write"},
        {{"svg", file, Host("none/walk.svg"), "--frame", "1"}, Host("none/walk.svg"), "cannot write"},
        {{"svg", file, file}, file, "is the animation being read"},
    };
    for (const Case& c : cases) {
        const ToolRun run = RunTool(c.args);
        EXPECT_EQ(run.code, kExitRefused) << c.args[0] << " " << c.named;
        ASSERT_EQ(run.ErrLines().size(), 1u) << run.err;
        // A prefix test: what follows the reason on the line is left open.
        EXPECT_EQ(run.err.rfind(c.named + ": " + c.reason, 0), 0u) << run.err;
        EXPECT_EQ(run.out, "");
    }
    EXPECT_EQ(ReadHost(file), before);
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(dir_.Host())) left.push_back(entry.path().filename());
    // Directory order is unspecified, so the names are sorted before comparing; capitals come
    // before small letters.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"WALK.ANI", "plain"}));
}

TEST_F(AnitoolTest, NothingToPlayIsRefused) {
    AnimDef still = Walker();
    for (FrameDef& f : still.frames) f.steps = 0;
    AnimDef empty;  // only the root
    const std::string stillFile = Save(still, "STILL.ANI");
    const std::string emptyFile = Save(empty, "EMPTY.ANI");
    for (const auto& [file, reason] : {std::pair{stillFile, "nothing to play: every frame from 2 to 4 has Steps 0"},
                                       std::pair{emptyFile, "nothing to play: the animation has no faces"}}) {
        // The refusal quotes the range, so the still animation is given one that leaves out its
        // first and last frames. The other has no faces and is refused without any range.
        const std::vector<std::string> range =
            file == stillFile ? std::vector<std::string>{"--from", "2", "--to", "4"} : std::vector<std::string>{};
        for (const auto& [command, out] : {std::pair{"gif", "out.gif"}, std::pair{"png", "out.png"},
                                           std::pair{"video", "out.mp4"}, std::pair{"svg", "out.svg"}}) {
            std::vector<std::string> args = {command, file, Host(out)};
            args.insert(args.end(), range.begin(), range.end());
            const ToolRun run = RunTool(args);
            EXPECT_EQ(run.code, kExitRefused) << command;
            EXPECT_EQ(run.err, file + ": " + reason + "\n");
            // Covers directories too: png without --frame takes its target as a directory, which
            // must not be made before the refusal.
            EXPECT_FALSE(fs::exists(Host(out))) << command;
        }
    }
}

}  // namespace
