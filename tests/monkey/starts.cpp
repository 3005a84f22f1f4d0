// The starts of random-input runs and the animations at the limits.
#include "monkey/starts.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "dialogs/message_box.h"
#include "document/anim_format.h"
#include "document/memory_estimate.h"
#include "bench/largest_animation.h"
#include "support/test_animation.h"

namespace monkey {

namespace {

// What ADD shows when memory is short; a squeeze leaves room for it, as
// ADD itself does.
const char* const kAddLowMemory = "ERROR: Low on memory...\nPlease save animation and close program!";
// Frames ADD can still make in a squeeze before it refuses.
constexpr int kFramesLeft = 8;

// The largest animation the benchmarks use (198 triangles on a grid that
// sways, a hexagon in the middle: 199 faces under the root, 600 points,
// every point moving in every step), cut to `frames` frames, at a new
// header's rate, with colours over the whole palette, every 13th face
// hidden and the steps of its frames from 1 to 8.
AnimDef MostFrames(int frames) {
    AnimDef def = LargestAnimation();
    def.title = "MAXFRAME";
    def.rate.reset();
    def.frames.resize(size_t(std::min<int>(frames, int(def.frames.size()))));
    for (size_t i = 0; i + 1 < def.faces.size(); ++i) def.faces[i].color = uint8_t(1 + i % 255);
    def.faces.back().color = 200;
    for (size_t k = 0; k < def.frames.size(); ++k) {
        FrameDef& frame = def.frames[k];
        frame.steps = int16_t(1 + k % 8);
        for (size_t f = 0; f < frame.instances.size(); ++f) frame.instances[f].Visible = uint8_t(f % 13 != 0);
    }
    return def;
}

// The root, nine objects under it and 190 faces spread over the objects
// (30 of four points, 160 of three): 200 entries, 600 points, one frame.
AnimDef MostEntries() {
    AnimDef def;
    def.title = "MAXTREE";
    FrameDef frame;
    for (int i = 0; i < 9; ++i) {
        def.faces.push_back(FaceDef{0, 1, 15, true});
        def.places.push_back(EntryPlace{1, std::nullopt});
    }
    for (int j = 0; j < 190; ++j) {
        const int16_t points = j < 30 ? 4 : 3;
        def.faces.push_back(FaceDef{points, uint8_t(1 + j), uint8_t(1 + j % 15), false});
        def.places.push_back(EntryPlace{int16_t(2 + j % 9), std::nullopt});
        const int x = -160 + 17 * (j % 19), y = -100 + 20 * (j / 19);
        frame.coords.push_back({int16_t(x), int16_t(y)});
        frame.coords.push_back({int16_t(x + 14), int16_t(y + 3)});
        frame.coords.push_back({int16_t(x + 5), int16_t(y + 16)});
        if (points == 4) frame.coords.push_back({int16_t(x - 3), int16_t(y + 9)});
        frame.instances.push_back(InstanceEntry{1, int16_t(j % 5)});
    }
    def.frames = {frame};
    return def;
}

bool Write(const AnimDef& def, const char* name) {
    LoadTestAnimation(def);
    const bool ok = WriteAnimFile(std::string("C:\\") + name) == AnimFileError::None;
    FreeAnimation();
    return ok;
}

}  // namespace

std::vector<Start> StartsFor(Program program) {
    if (program == Program::Plexa)
        return {{"SHAPE.ANI"}, {kMostEntries}, {""}, {kMostEntries, Squeeze::Playback}};
    return {{"WALK.ANI"},
            {kMostFrames},
            {"BALL.ANI"},
            {""},
            {"LOGO.ANI"},
            {kMostFrames, Squeeze::Playback},
            {kNearlyMostFrames, Squeeze::Add}};
}

std::string StartName(const Start& start) {
    std::string name = start.file.empty() ? "nothing loaded" : start.file;
    if (start.squeeze == Squeeze::Playback) name += ", memory short of playing it";
    if (start.squeeze == Squeeze::Add) name += ", memory for " + std::to_string(kFramesLeft) + " frames more";
    return name;
}

bool WriteLimitAnimations(Program program) {
    if (program == Program::Plexa) return Write(MostEntries(), kMostEntries);
    return Write(MostFrames(MaxFrames), kMostFrames) && Write(MostFrames(MaxFrames - 10), kNearlyMostFrames);
}

uint32_t SqueezedFreeMemory(Squeeze squeeze) {
    const int frames = Header.FrameCount, faces = Header.FaceCount, coords = Header.CoordCount;
    switch (squeeze) {
    case Squeeze::None: return 0;
    case Squeeze::Playback:
        // One frame: a byte short of playing it.
        return frames >= 2 ? PlaybackEstimate(frames / 2, faces, coords) : PlaybackEstimate(1, faces, coords) - 1;
    case Squeeze::Add:
        return AddFrameEstimate(faces, coords) + MessageBoxMemory(kAddLowMemory) +
               kFramesLeft * FrameBytes(faces, coords);
    }
    return 0;
}

}  // namespace monkey
