// The largest animation the limits allow, which the benchmarks export
// and play: 500 frames, the root and 199 faces, 600 points, Steps 8, every
// point moving in every step, all over the screen.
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
