// The outlines of playback: what the replayer fills, as polygons rather
// than pixels. For one pass over a range of frames, the faces it draws in
// each frame (the frame's depth order from playback's own draw lists, and
// its visibility) and their points in page coordinates: at every shown
// step (the replayer's morph steps, integer parts and all), and at the
// start and end of every frame's morph. Nothing is drawn.
#pragma once
#include <cstdint>
#include <vector>

#include "anitool/step_pictures.h"

// A point of the page: (X + 160, Y + 100) for a point (X, Y).
struct PagePoint {
    int32_t x = 0, y = 0;
    bool operator==(const PagePoint&) const = default;
};

// A face playback draws somewhere in the pass.
struct OutlineFace {
    int entry = 0;              // in the face table, from 1
    uint8_t colour = 0;         // its playback colour (palette index)
    int first = 0, count = 0;   // its points in a step's points, from 0
};

// A frame of the pass that shows steps (one with Steps 0 shows none).
struct OutlineFrame {
    int number = 0;         // in the animation, from 1
    int steps = 0;          // shown steps, at least 1
    std::vector<int> drawn;  // indices into the faces, in drawing order
    // Every point at the frame itself and at the frame its morph heads for.
    std::vector<PagePoint> from, to;
};

struct OutlinePass {
    ShownPalette palette{};
    int rate = 1;  // as played
    std::vector<OutlineFace> faces;
    std::vector<OutlineFrame> frames;  // in playback order
    // Every shown step's points, in order (when asked for).
    std::vector<std::vector<PagePoint>> steps;

    int64_t StepCount() const {
        int64_t n = 0;
        for (const OutlineFrame& f : frames) n += f.steps;
        return n;
    }
};

// One pass over frames first to last (1-based, within the loaded
// document), with every step's points when `withSteps`. False when
// playback would show nothing.
bool CollectPass(int16_t first, int16_t last, bool withSteps, OutlinePass& pass);

// Frame n itself, as `anitool png --frame` draws it: one frame of one
// step, its points as they stand, in its own depth order. A frame with
// nothing to draw has no faces.
void CollectFrame(int16_t n, OutlinePass& pass);
