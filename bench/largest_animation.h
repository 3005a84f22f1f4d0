// The largest animations the limits allow, which the benchmarks export
// and play: 500 frames, the root and 199 faces, 600 points, Steps 8, every
// point moving in every step, all over the screen; and the 4-frame scene
// the window playback measures (also played in the browser).
#pragma once
#include <cmath>
#include <numbers>
#include <vector>

#include "support/test_animation.h"

constexpr int kLargestFrames = 500;
constexpr int kLargestSteps = 8;

// 199 faces: 198 triangles on a grid over the screen and a hexagon; in
// frame k the grid sways on a circle of radius 12 (a full turn every 50
// frames), so every step moves every point.
inline AnimDef LargestAnimation() {
    AnimDef def;
    def.title = "LARGEST";
    def.rate = 70;
    def.frames.clear();
    std::vector<std::vector<Coord>> shapes;
    for (int i = 0; i < 198; ++i) {
        const int x = -160 + 16 * (i % 20), y = -100 + 20 * (i / 20);
        shapes.push_back(
            {{int16_t(x), int16_t(y)}, {int16_t(x + 20), int16_t(y + 4)}, {int16_t(x + 6), int16_t(y + 24)}});
        def.faces.push_back(FaceDef{3, uint8_t(1 + i % 15), uint8_t(i % 16), false});
    }
    shapes.push_back({{0, -20}, {17, -10}, {17, 10}, {0, 20}, {-17, 10}, {-17, -10}});
    def.faces.push_back(FaceDef{6, 14, 14, false});
    for (int k = 0; k < kLargestFrames; ++k) {
        const double a = 2 * std::numbers::pi * k / 50;
        const int dx = int(std::lround(12 * std::cos(a))), dy = int(std::lround(12 * std::sin(a)));
        FrameDef frame;
        frame.steps = kLargestSteps;
        for (size_t f = 0; f < shapes.size(); ++f) {
            frame.instances.push_back(InstanceEntry{1, int16_t(f % 7)});
            for (const Coord& c : shapes[f]) frame.coords.push_back(Coord{int16_t(c.X + dx), int16_t(c.Y + dy)});
        }
        def.frames.push_back(frame);
    }
    return def;
}

// The window playback's scene: 199 faces on a 20 x 10 grid of 16 x 20
// cells covering the screen; each triangle reaches into its neighbours'
// cells. The last three faces get a fourth point so that the points add up
// to 600. Every frame moves every point by (6, -4); the last frame morphs
// back to the first.
constexpr int kPlaybackFrames = 4;
inline AnimDef PlaybackAnimation() {
    std::vector<Shape> faces;
    for (int i = 0; i < 199; ++i) {
        const int cx = -160 + 16 * (i % 20) - 8;
        const int cy = -100 + 20 * (i / 20) - 2;
        Shape f;
        f.points = {{int16_t(cx), int16_t(cy)}, {int16_t(cx + 24), int16_t(cy + 5)}, {int16_t(cx + 7), int16_t(cy + 27)}};
        if (i >= 199 - 3) f.points.push_back({int16_t(cx - 4), int16_t(cy + 14)});
        f.color = uint8_t(16 + i % 64);
        f.z = int16_t(i % 7);
        faces.push_back(f);
    }
    return ShapesAnim(faces, kPlaybackFrames, 6, -4, 8);
}

// Loads the window playback's scene at the given Rate, with a ramp of
// colours for its faces (palette values are 0 to 63).
inline void LoadPlaybackAnimation(int rate) {
    LoadTestAnimation(PlaybackAnimation());
    Header.Rate = int16_t(rate);
    for (int c = 0; c < 64; ++c) {
        Header.Palette[16 + c][0] = uint8_t(c);
        Header.Palette[16 + c][1] = uint8_t(63 - c);
        Header.Palette[16 + c][2] = uint8_t((c * 5) % 64);
    }
}
