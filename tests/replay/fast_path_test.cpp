// Playback shows the same pictures through the VGA's shortcuts for plain
// stores as through its general per-byte write logic: random faces, small
// and large, over several morphing frames, clipped at every edge of the
// screen, step after step.
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "replay_fixture.h"

using namespace replay_test;

namespace {

// 30 faces of 3 to 20 points around random centres, some a few pixels
// across (spans inside one byte, partial bytes at both ends), some larger
// than the screen; 4 frames with 1 to 4 steps each, every point moving,
// random visibility and depth.
void MakeRandomAnimation() {
    std::mt19937 random(4711);
    auto between = [&random](int lo, int hi) { return lo + int(random() % uint32_t(hi - lo + 1)); };
    std::vector<FaceDef> faces;
    std::vector<int> radius;
    for (int f = 0; f < 30; ++f) {
        FaceDef face;
        face.numPoints = int16_t(between(3, 20));
        face.color = uint8_t(between(1, 255));
        faces.push_back(face);
        radius.push_back(f % 3 == 0 ? between(2, 12) : f % 3 == 1 ? between(12, 60) : between(60, 260));
    }
    std::vector<FrameDef> frames;
    for (int k = 0; k < 4; ++k) {
        FrameDef frame{int16_t(between(1, 4)), {}, {}};
        for (size_t f = 0; f < faces.size(); ++f) {
            const int cx = between(-200, 200), cy = between(-130, 130);
            for (int i = 0; i < faces[f].numPoints; ++i) {
                const double angle = 2 * std::numbers::pi * i / faces[f].numPoints;
                const int r = between(radius[f] / 3, radius[f]);
                frame.coords.push_back(
                    {int16_t(cx + std::lround(r * std::cos(angle))), int16_t(cy + std::lround(r * std::sin(angle)))});
            }
            frame.instances.push_back({uint8_t(between(0, 5) != 0), int16_t(between(-20, 20))});
        }
        frames.push_back(frame);
    }
    LoadReplayAnimation(faces, frames);
}

// On a new machine: what the play before left is released first.
std::vector<Shot> PlayRandom(bool fastPaths) {
    EndFresh();
    StartFresh();
    MakeRandomAnimation();
    pc::SetVideoFastPaths(fastPaths);
    pc::Input().At(1500).Key(' ');
    FlipRecorder recorder;
    PlayAnimation(1, 4);
    return std::move(recorder.shots);
}

TEST_F(ReplayTest, EveryStepIsTheSameWithAndWithoutTheVgaShortcuts) {
    const std::vector<Shot> exact = PlayRandom(false);
    const std::vector<Shot> fast = PlayRandom(true);

    ASSERT_GE(exact.size(), 40u) << "steps compared";
    ASSERT_EQ(fast.size(), exact.size());
    for (size_t k = 0; k < exact.size(); ++k) {
        ASSERT_EQ(fast[k].start, exact[k].start) << "flip " << k;
        int differing = 0;
        for (size_t i = 0; i < exact[k].pixels.size(); ++i) differing += fast[k].pixels[i] != exact[k].pixels[i];
        ASSERT_EQ(differing, 0) << "pixels differing at flip " << k;
    }

    // The pictures are no blank pages: faces reach every edge of the screen
    // (row 199 and column 319 are never filled) and many colours show.
    bool left = false, top = false, right = false, bottom = false;
    std::vector<bool> colours(256, false);
    for (const Shot& shot : exact) {
        for (int i = 0; i < kHeight; ++i) left |= shot.At(0, i) != 0, right |= shot.At(318, i) != 0;
        for (int i = 0; i < kWidth; ++i) top |= shot.At(i, 0) != 0, bottom |= shot.At(i, 198) != 0;
        for (uint8_t p : shot.pixels) colours[p] = true;
    }
    EXPECT_TRUE(left && top && right && bottom);
    EXPECT_GE(std::count(colours.begin(), colours.end(), true), 20);
}

}  // namespace
