// Playback: what each flip shows, when, and what is left behind. Every
// test plays on the headless machine; a scripted key ends the playback.
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/keyboard.h"
#include "platform/timer.h"
#include "replay_fixture.h"

using namespace replay_test;

namespace {

// The replay screen shows shape point (X, Y) at pixel (X + 160, Y + 100).
// A 20 x 20 rectangle with its corner at (X, Y) covers columns X + 160 to
// X + 179 and rows Y + 100 to Y + 119.
struct Pos {
    int x, y;
    bool operator==(const Pos&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Pos& p) { return os << "(" << p.x << ", " << p.y << ")"; }

Pos RectAt(const Shot& shot, uint8_t colour) {
    int l, t, r, b;
    if (!shot.Box(colour, l, t, r, b)) return {-999, -999};
    EXPECT_EQ(r - l, 19) << "width";
    EXPECT_EQ(b - t, 19) << "height";
    EXPECT_EQ(shot.Count(colour), 400) << "a full rectangle";
    return {l - 160, t - 100};
}

std::vector<Shot> Play(int16_t first, int16_t last, int64_t keyMs) {
    pc::Input().At(keyMs).Key(' ');
    FlipRecorder recorder;
    PlayAnimation(first, last);
    return std::move(recorder.shots);
}

// One rectangle face (colour 1) per frame at the given corners.
void RectFrames(const std::vector<Pos>& corners, const std::vector<int16_t>& steps, int16_t rate = 70) {
    std::vector<FrameDef> frames;
    for (size_t i = 0; i < corners.size(); ++i)
        frames.push_back({steps[i], Rect(int16_t(corners[i].x), int16_t(corners[i].y), 20, 20), {}});
    LoadReplayAnimation({{4, 1}}, frames, rate);
}

// ---------------------------------------------------------------------
// Morphing

struct MorphCase {
    int16_t steps;
    Pos target;
    std::vector<Pos> shown;  // step 1 to steps of frame 1
};

class MorphTest : public ReplayTest, public ::testing::WithParamInterface<MorphCase> {};

TEST_P(MorphTest, EachStepShowsStartPlusStepTimesTheFloor) {
    const MorphCase c = GetParam();
    RectFrames({{0, 0}, c.target}, {c.steps, 1});
    const std::vector<Shot> shots = Play(1, 2, 1000);

    // Triple buffering: the first two flips show pages not drawn yet.
    ASSERT_GE(shots.size(), size_t(2 * c.steps + 4));
    EXPECT_TRUE(shots[0].Blank());
    EXPECT_TRUE(shots[1].Blank());
    std::vector<Pos> expected = c.shown;
    expected.push_back({0, 0});  // frame 2's one step goes back to frame 1
    expected.insert(expected.end(), c.shown.begin(), c.shown.end());
    for (size_t k = 0; k < expected.size(); ++k)
        EXPECT_EQ(RectAt(shots[2 + k], 1), expected[k]) << "shown step " << k + 1;
}

INSTANTIATE_TEST_SUITE_P(
    Steps, MorphTest,
    ::testing::Values(
        // 65536 div 3 = 21845: the third step falls just short of 10.
        MorphCase{3, {10, 0}, {{3, 0}, {6, 0}, {9, 0}}},
        // Steps 8 divide evenly and reach the target.
        MorphCase{8, {10, -16}, {{1, -2}, {2, -4}, {3, -6}, {5, -8}, {6, -10}, {7, -12}, {8, -14}, {10, -16}}},
        // Moving left the positions round down: 156.67 is 156.
        MorphCase{3, {-10, 0}, {{-4, 0}, {-7, 0}, {-10, 0}}}));

TEST(StepMorphTest, AddsTheStepThenWritesTheIntegerPartRoundedDown) {
    // Screen positions left of and above the screen are negative; the
    // integer part is the floor (an arithmetic shift), not a truncation.
    MorphPoint points[2] = {
        {(65536 / 3) * -10, 0, (65536 / 3) * 10, 0, 0, -(5 << 16)},
        {(65536 / 8) * 10, 0, (65536 / 8) * -16, 0, 160 << 16, 100 << 16},
    };
    Coord buffer[2] = {};
    PointBuffer = buffer;
    ResetMorph(points, 2);
    const Coord expected[3][2] = {{{-4, -2}, {161, 98}}, {{-7, 1}, {162, 96}}, {{-10, 4}, {163, 94}}};
    for (int k = 0; k < 3; ++k) {
        StepMorph(points, 2);
        for (int j = 0; j < 2; ++j) {
            EXPECT_EQ(buffer[j].X, expected[k][j].X) << "step " << k + 1 << " point " << j + 1;
            EXPECT_EQ(buffer[j].Y, expected[k][j].Y) << "step " << k + 1 << " point " << j + 1;
        }
    }
    ResetMorph(points, 2);
    EXPECT_EQ(points[0].CurY, -(5 << 16));
    EXPECT_EQ(points[1].CurX, 160 << 16);
    PointBuffer = nullptr;
}

struct RangeCase {
    int16_t first, last;
    std::vector<int> xs;  // X of the shown steps, in order
};

class RangeTest : public ReplayTest, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(RangeTest, TheRangeMorphsTowardsTheFollowingFrameAndStartsAgainFromItsFirst) {
    const RangeCase c = GetParam();
    RectFrames({{0, 0}, {30, 0}, {60, 0}}, {2, 2, 2});
    const std::vector<Shot> shots = Play(c.first, c.last, 1000);
    ASSERT_GE(shots.size(), c.xs.size() + 2);
    for (size_t k = 0; k < c.xs.size(); ++k)
        EXPECT_EQ(RectAt(shots[2 + k], 1), (Pos{c.xs[k], 0})) << "shown step " << k + 1;
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, RangeTest,
    ::testing::Values(
        // Ends before the animation's last frame: frame 2 morphs towards
        // frame 3, then playback jumps back to frame 1.
        RangeCase{1, 2, {15, 30, 45, 60, 15, 30, 45, 60}},
        // Ends with the last frame: it morphs back towards frame first.
        RangeCase{2, 3, {45, 60, 45, 30, 45, 60, 45, 30}},
        RangeCase{1, 3, {15, 30, 45, 60, 30, 0, 15, 30}},
        // first = last: the frame stands still.
        RangeCase{3, 3, {60, 60, 60, 60, 60, 60}}));

TEST_F(ReplayTest, SingleFrameRangePlaysUnmovedUntilTheKey) {
    RectFrames({{-50, -30}, {50, 30}}, {4, 4});
    const std::vector<Shot> shots = Play(1, 1, 600);
    ASSERT_GE(shots.size(), 15u);
    for (size_t k = 2; k < shots.size(); ++k) EXPECT_EQ(RectAt(shots[k], 1), (Pos{-50, -30})) << "flip " << k;
    EXPECT_GE(Ms(shots.back().time), 550) << "still playing just before the key";
}

TEST_F(ReplayTest, FrameWithStepsZeroIsSkipped) {
    // Face k is visible only in frame k; frame 2 has Steps 0.
    const std::vector<Coord> three = Join(Join(Rect(0, 0, 20, 20), Rect(0, 0, 20, 20)), Rect(0, 0, 20, 20));
    auto only = [](int k) {
        std::vector<InstanceEntry> in(3, InstanceEntry{0, 0});
        in[k].Visible = 1;
        return in;
    };
    LoadReplayAnimation({{4, 10}, {4, 20}, {4, 30}}, {{1, three, only(0)}, {0, three, only(1)}, {1, three, only(2)}});
    const std::vector<Shot> shots = Play(1, 3, 500);
    ASSERT_GE(shots.size(), 8u);
    for (size_t k = 2; k < shots.size(); ++k) {
        const uint8_t expected = (k % 2 == 0) ? 10 : 30;
        EXPECT_EQ(shots[k].Count(expected), 400) << "flip " << k;
        EXPECT_FALSE(shots[k].Has(20)) << "flip " << k;
    }
}

TEST_F(ReplayTest, RangeWhoseFramesAllHaveStepsZeroWaitsForTheKeyWithoutDrawing) {
    RectFrames({{0, 0}, {10, 0}}, {0, 0});
    const std::vector<Shot> shots = Play(1, 2, 300);
    EXPECT_TRUE(shots.empty());
    EXPECT_FALSE(pc::KeyAvailable());
    EXPECT_LT(Ms(pc::Now()), 350) << "ended by the key";
    EXPECT_EQ(pc::BiosGetVideoMode(), 0x03);
}

TEST_F(ReplayTest, EqualDepthsKeepThePreviousFramesOrder) {
    // Entry 2 (colour 20) lies before entry 3 (colour 10) in the face
    // table. Frame 1 puts entry 3 further back, so entry 2 is drawn last;
    // frame 2 gives both the same depth and must keep that order; frame 3
    // puts entry 2 further back.
    const std::vector<Coord> both = Join(Rect(0, 0, 20, 20), Rect(0, 0, 20, 20));
    LoadReplayAnimation({{4, 20}, {4, 10}},
                        {{1, both, {{1, 3}, {1, 5}}}, {1, both, {{1, 0}, {1, 0}}}, {1, both, {{1, 1}, {1, 0}}}});
    const std::vector<Shot> shots = Play(1, 3, 500);
    ASSERT_GE(shots.size(), 8u);
    const uint8_t onTop[3] = {20, 20, 10};
    for (size_t k = 2; k < shots.size(); ++k) {
        EXPECT_EQ(shots[k].Count(onTop[(k - 2) % 3]), 400) << "flip " << k;
    }
}

// ---------------------------------------------------------------------
// Pacing

struct RateCase {
    int16_t stored;
    int16_t played;
    int64_t refreshesPerStep;
};

class RateTest : public ReplayTest, public ::testing::WithParamInterface<RateCase> {};

TEST_P(RateTest, StepsComeAtRateStepsPerSeventyTicksOfTwoRefreshes) {
    const RateCase c = GetParam();
    RectFrames({{0, 0}, {10, 0}}, {4, 4}, c.stored);
    const int64_t keyMs = Ms(c.refreshesPerStep * kRefresh * 6);
    const std::vector<Shot> shots = Play(1, 2, keyMs);
    EXPECT_EQ(Header.Rate, c.played) << "the corrected rate is kept";
    ASSERT_GE(shots.size(), 5u);
    for (size_t k = 0; k < shots.size(); ++k) {
        EXPECT_EQ(shots[k].time % kRefresh, 0) << "flip " << k << " at a retrace";
        if (k > 0) {
            EXPECT_EQ(shots[k].time - shots[k - 1].time, c.refreshesPerStep * kRefresh) << "flip " << k;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, RateTest,
                         ::testing::Values(RateCase{70, 70, 2},     // one step per tick
                                           RateCase{35, 35, 4},     // every second tick
                                           RateCase{14, 14, 10},    // every fifth tick
                                           RateCase{0, 1, 140},     // stored 0 plays as 1
                                           RateCase{500, 70, 2}));  // above 70 plays as 70

TEST_F(ReplayTest, BiosClockKeepsRunningAtOneCallPerThreeTicks) {
    RectFrames({{0, 0}, {10, 0}}, {4, 4});
    const uint32_t before = pc::BiosTicks();
    const std::vector<Shot> shots = Play(1, 2, 3000);
    const uint32_t during = pc::BiosTicks() - before;
    // At rate 70 every tick shows one step, so the flips count the ticks.
    ASSERT_GE(shots.size(), 90u);
    EXPECT_EQ(during, shots.size() / 3);
    EXPECT_EQ(pc::TimerPeriod(), 65536u);
    EXPECT_EQ(pc::GetTimerVector(), pc::BiosTimerHandler());
    const uint32_t after = pc::BiosTicks();
    pc::AdvanceMs(1000);
    EXPECT_NEAR(double(pc::BiosTicks() - after), 18.2, 1.0);
}

// ---------------------------------------------------------------------
// Ending and leaving

TEST_F(ReplayTest, KeyEndsPlaybackAfterTheStepBeingDrawnAndIsNotPassedOn) {
    RectFrames({{0, 0}, {40, 0}}, {4, 4});
    ManageScreen = false;  // keep the replay mode to look at the pages
    const int64_t keyMs = 300;
    const std::vector<Shot> shots = Play(1, 2, keyMs);

    EXPECT_FALSE(pc::KeyAvailable()) << "the key does not reach the caller";
    int after = 0;
    for (const Shot& s : shots) after += s.time > Clocks(keyMs);
    EXPECT_LE(after, 1) << "no new step is shown after the key";
    EXPECT_LT(pc::Now() - Clocks(keyMs), 2 * 2 * kRefresh) << "ends within the step after the key";
    // The step drawn when the key was seen is complete on the draw page.
    int drawn = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            drawn += pc::PlaneByte(x & 3, uint32_t(DrawPage) + uint32_t(y) * 80 + uint32_t(x >> 2)) == 1;
    EXPECT_EQ(drawn, 400);
    EXPECT_EQ(pc::BiosGetVideoMode(), 0x13) << "ManageScreen off stays in the replay mode";
    EXPECT_TRUE(ManageScreen) << "settings are back to their defaults";
}

TEST_F(ReplayTest, PlaybackLeavesNothingBehind) {
    RectFrames({{0, 0}, {40, 0}, {-40, 0}}, {4, 4, 4});
    const uint32_t used = pc::HeapUsed(), blocks = pc::HeapBlocks();
    LoopPlayback = true;
    RepeatCount = -1;
    Play(1, 3, 400);
    EXPECT_EQ(pc::HeapUsed(), used);
    EXPECT_EQ(pc::HeapBlocks(), blocks);
    EXPECT_EQ(PointBuffer, nullptr);
    EXPECT_EQ(MorphTable, nullptr);
    EXPECT_EQ(DrawListTable, nullptr);
    EXPECT_EQ(pc::BiosGetVideoMode(), 0x03);
    EXPECT_EQ(pc::GetTimerVector(), pc::BiosTimerHandler());
    EXPECT_EQ(pc::TimerPeriod(), 65536u);
    EXPECT_EQ(TickHook, nullptr);
    EXPECT_EQ(TimerDivisor, 6);
    EXPECT_EQ(TimerOffset, 200);
    EXPECT_TRUE(LoopPlayback);
    EXPECT_TRUE(ManageScreen);
    EXPECT_EQ(RepeatCount, -1);
}

TEST_F(ReplayTest, PageRotationCarriesOnIntoTheNextPlayback) {
    RectFrames({{0, 0}, {40, 0}}, {4, 4});
    Play(1, 2, 200);
    const uint16_t queued = QueuedPage, draw = DrawPage;
    FlipRecorder recorder;
    pc::Input().At(Ms(pc::Now()) + 200).Key(' ');
    PlayAnimation(1, 2);
    ASSERT_GE(recorder.shots.size(), 2u);
    EXPECT_EQ(recorder.shots[0].start, queued) << "the first flip shows the page queued last time";
    EXPECT_EQ(recorder.shots[1].start, draw);
}

struct StopCase {
    bool loop;
    int16_t repeat;
    int frames;
    int16_t steps;
    size_t flips;
};

class StopTest : public ReplayTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(StopTest, PlaybackStopsByItselfAsTheSettingsSay) {
    const StopCase c = GetParam();
    std::vector<Pos> corners;
    std::vector<int16_t> steps;
    for (int k = 0; k < c.frames; ++k) corners.push_back({10 * k, 0}), steps.push_back(c.steps);
    RectFrames(corners, steps);
    LoopPlayback = c.loop;
    RepeatCount = c.repeat;
    FlipRecorder recorder;
    PlayAnimation(1, int16_t(c.frames));  // no key: it must end by itself
    EXPECT_EQ(recorder.shots.size(), c.flips);
    EXPECT_TRUE(LoopPlayback);
    EXPECT_TRUE(ManageScreen);
    EXPECT_EQ(RepeatCount, -1);
    EXPECT_EQ(pc::BiosGetVideoMode(), 0x03);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, StopTest,
    ::testing::Values(
        // Without looping the last frame of the range is never shown.
        StopCase{false, -1, 3, 1, 2}, StopCase{false, -1, 2, 3, 3},
        // A one-frame range shows its steps once.
        StopCase{false, -1, 1, 4, 4},
        // RepeatCount counts down on arriving at the last frame.
        StopCase{true, 1, 2, 3, 3}, StopCase{true, 1, 3, 2, 4}, StopCase{true, 2, 3, 1, 5}));

// ---------------------------------------------------------------------
// Refusals

// A regular polygon of 20 points.
std::vector<Coord> Ring(int cx, int cy, int radius) {
    std::vector<Coord> pts;
    for (int i = 0; i < 20; ++i) {
        const double a = 2 * std::numbers::pi * i / 20;
        pts.push_back({int16_t(std::lround(cx + radius * std::cos(a))), int16_t(std::lround(cy + radius * std::sin(a)))});
    }
    return pts;
}

struct MemoryCase {
    int64_t freeMinusEstimate;
    bool plays;
};

class MemoryTest : public ReplayTest, public ::testing::WithParamInterface<MemoryCase> {};

TEST_P(MemoryTest, EstimateOfThreeHundredPointsAndTenFrames) {
    const MemoryCase c = GetParam();
    std::vector<FaceDef> faces;
    std::vector<Coord> pts;
    for (int f = 0; f < 15; ++f) {
        faces.push_back({20, uint8_t(1 + f)});
        pts = Join(pts, Ring(-140 + 20 * f, 0, 9));
    }
    LoadReplayAnimation(faces, std::vector<FrameDef>(10, FrameDef{1, pts, {}}), 0);
    ASSERT_EQ(Header.CoordCount, 300);
    const uint32_t estimate = 72000 + 20 * uint32_t(Header.FaceCount) + 14000;
    pc::SetHeapBudget(uint32_t(pc::HeapUsed() + estimate + c.freeMinusEstimate));
    ASSERT_EQ(int64_t(pc::MemAvail()) - estimate, c.freeMinusEstimate);
    const uint32_t used = pc::HeapUsed();
    // A key waiting before the call: playback flushes it, a refusal
    // leaves it alone.
    pc::Input().At(0).Key('k');
    pc::AdvanceMs(1);

    // Rate 1: a step every 70 ticks of two refreshes, 2 seconds.
    const std::vector<Shot> shots = Play(1, 10, 7000);
    EXPECT_EQ(Header.Rate, 1) << "the rate is corrected before the estimate";
    EXPECT_EQ(!shots.empty(), c.plays);
    EXPECT_EQ(PlaybackMemoryRefusals, c.plays ? 0u : 1u);
    EXPECT_EQ(pc::HeapUsed(), used);
    EXPECT_EQ(pc::BiosGetVideoMode(), 0x03);
    if (c.plays) {
        ASSERT_GE(shots.size(), 3u);
        EXPECT_FALSE(pc::KeyAvailable());
        for (int f = 0; f < 15; ++f) EXPECT_TRUE(shots.back().Has(uint8_t(1 + f))) << "face " << f + 1;
    } else {
        EXPECT_TRUE(pc::KeyAvailable()) << "a refusal does not touch the keyboard";
    }
}

INSTANTIATE_TEST_SUITE_P(Boundary, MemoryTest,
                         ::testing::Values(MemoryCase{-1, false}, MemoryCase{0, true}));

struct GuardCase {
    const char* what;
    int16_t first, last;
    int16_t rateAfter;  // 0: refused before the rate correction
};

class GuardTest : public ReplayTest, public ::testing::WithParamInterface<GuardCase> {};

TEST_P(GuardTest, NothingToPlayReturnsWithoutDrawingOrAllocating) {
    const GuardCase c = GetParam();
    RectFrames({{0, 0}, {10, 0}, {20, 0}}, {1, 1, 1}, 0);
    // A frame count beyond the list: frame 4 has no node.
    Header.FrameCount = 4;
    pc::Input().At(0).Key('k');
    pc::AdvanceMs(1);
    const uint32_t used = pc::HeapUsed(), blocks = pc::HeapBlocks();
    FlipRecorder recorder;
    PlayAnimation(c.first, c.last);
    Header.FrameCount = 3;
    EXPECT_TRUE(recorder.shots.empty());
    EXPECT_EQ(pc::HeapUsed(), used);
    EXPECT_EQ(pc::HeapBlocks(), blocks);
    EXPECT_EQ(pc::BiosGetVideoMode(), 0x03);
    EXPECT_EQ(pc::GetTimerVector(), pc::BiosTimerHandler());
    EXPECT_TRUE(pc::KeyAvailable());
    EXPECT_EQ(Header.Rate, c.rateAfter);
    EXPECT_EQ(PlaybackMemoryRefusals, 0u) << "not a want of memory";
}

INSTANTIATE_TEST_SUITE_P(Ranges, GuardTest,
                         ::testing::Values(GuardCase{"first after last", 2, 1, 0}, GuardCase{"first 0", 0, 1, 0},
                                           GuardCase{"last 0", 1, 0, 0}, GuardCase{"negative", -3, -1, 0},
                                           GuardCase{"beyond the count", 1, 5, 0},
                                           GuardCase{"no node for frame first", 4, 4, 1}));

TEST_F(ReplayTest, NothingLoadedOrNothingToDrawIsRefused) {
    // Only the root: FaceCount 1, CoordCount 0.
    LoadReplayAnimation({}, {{1, {}, {}}}, 0);
    FlipRecorder recorder;
    PlayAnimation(1, 1);
    EXPECT_EQ(Header.Rate, 0);
    FreeAnimation();
    PlayAnimation(1, 1);
    EXPECT_TRUE(recorder.shots.empty());
    EXPECT_EQ(pc::BiosGetVideoMode(), 0x03);
}

TEST_F(ReplayTest, FaceWhosePointsLieOutsideTheFrameIsSkipped) {
    LoadReplayAnimation({{4, 1}, {4, 2}}, {{2, Join(Rect(-60, 0, 20, 20), Rect(40, 0, 20, 20)), {}}});
    // As a file made elsewhere could have it: face 2's run reaches beyond
    // the frame's points.
    FaceTable[2].NumCoords = 30;
    const std::vector<Shot> shots = Play(1, 1, 300);
    FaceTable[2].NumCoords = 4;
    ASSERT_GE(shots.size(), 3u);
    EXPECT_EQ(RectAt(shots.back(), 1), (Pos{-60, 0}));
    EXPECT_FALSE(shots.back().Has(2));
}

// ---------------------------------------------------------------------
// A picture to look at

TEST_F(ReplayTest, PlayedFrameAsPng) {
    std::vector<Coord> star;
    for (int i = 0; i < 10; ++i) {
        const double a = std::numbers::pi * i / 5 - std::numbers::pi / 2;
        const int r = i % 2 == 0 ? 90 : 35;
        star.push_back({int16_t(std::lround(r * std::cos(a))), int16_t(std::lround(r * std::sin(a)))});
    }
    std::vector<Coord> fold;  // a zigzag band folded over itself
    for (int i = 0; i < 19; ++i) fold.push_back({int16_t(-150 + 16 * i), int16_t(i % 2 == 0 ? 60 : 95)});
    fold.push_back({150, 60});
    const std::vector<Coord> pts = Join(Join(Join(Rect(-150, -90, 100, 60), star), Ring(110, -50, 40)), fold);
    LoadReplayAnimation({{4, 40}, {10, 44}, {20, 32}, {20, 50}},
                        {{4, pts, {{1, 9}, {1, 0}, {1, 5}, {1, 0}}}, {4, pts, {{1, 9}, {1, 0}, {1, 5}, {1, 0}}}});
    const uint8_t colours[][3] = {{63, 20, 10}, {63, 63, 0}, {10, 30, 63}, {20, 63, 30}};
    const int index[] = {40, 44, 32, 50};
    for (int i = 0; i < 4; ++i)
        for (int ch = 0; ch < 3; ++ch) Header.Palette[index[i]][ch] = colours[i][ch];
    ManageScreen = false;
    const std::vector<Shot> shots = Play(1, 2, 300);
    ASSERT_GE(shots.size(), 3u);
    EXPECT_TRUE(pc::SaveScreenPng(OutputPath("replay_frame.png")));
    EXPECT_TRUE(shots.back().Has(44));
    EXPECT_EQ(shots.back().At(160, 100), 44) << "the star covers the centre";
    EXPECT_EQ(shots.back().At(319, 70), 0) << "column 319 is never filled";
}

}  // namespace
