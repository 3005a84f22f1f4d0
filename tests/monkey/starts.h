// Where each program run of a random-input run starts: a file loaded
// through the disk menu (a sample, or an animation at the limits written
// to drive C: when the run begins) or nothing at all, and how much memory
// is left once it is loaded, so that the refusals at the limits and for
// want of memory come within reach of random input.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "monkey/monkey.h"

namespace monkey {

// How the heap is narrowed once the start's file is loaded.
enum class Squeeze {
    None,
    // Room for playing half of the frames at once: the whole range is
    // refused, a shorter one plays.
    Playback,
    // Room for a few frames more: ADD then refuses, DELETE makes room.
    Add,
};

struct Start {
    std::string file;  // loaded through the disk menu; empty: nothing loaded
    Squeeze squeeze = Squeeze::None;
};

// The animations at the limits, in drive C:'s root.
// 500 frames of 200 entries (the root and 199 faces) and 600 points.
inline constexpr const char* kMostFrames = "MAXFRAME.ANI";
// The same shapes in 490 frames, ten short of the frame limit.
inline constexpr const char* kNearlyMostFrames = "NEARMAX.ANI";
// plexa's one frame: 200 entries in a tree two levels deep, 600 points.
inline constexpr const char* kMostEntries = "MAXTREE.ANI";

// The starts of a program in the order the runs take them.
std::vector<Start> StartsFor(Program program);
// How a start shows in reports: the file, or "nothing loaded", and the
// squeeze.
std::string StartName(const Start& start);

// Writes the program's animations at the limits into drive C:'s root of
// the running machine, through the document and the file format; the
// document is empty again afterwards. False when a file could not be
// written.
bool WriteLimitAnimations(Program program);

// The free memory a squeeze leaves with the current document loaded.
uint32_t SqueezedFreeMemory(Squeeze squeeze);

}  // namespace monkey
