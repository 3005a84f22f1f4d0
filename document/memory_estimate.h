// The memory estimates that guard the large allocations (loading a file,
// adding a frame, preparing a playback), computed from the counts and the
// byte sizes of the records the heap hands out, so that the three agree
// on what a frame costs. Each is compared with pc::MemAvail() before
// anything is allocated; the operation is refused when the free memory
// falls short.
#pragma once
#include <cstdint>

#include "document/records.h"

// Kept free beyond every estimate, for the windows and dialogs that follow.
constexpr uint32_t kHeapReserve = 10000;

// One frame on the heap: its node, its instances and its points.
constexpr uint32_t FrameBytes(int faceCount, int coordCount) {
    return kFrameNodeSize + uint32_t(faceCount) * sizeof(InstanceEntry) +
           uint32_t(coordCount) * sizeof(Coord);
}

// Loading a file: the face table and every frame (26 F + 3 N F + 4 N C +
// 18 N + 10000 bytes). The counts have passed the limits, so the value
// stays well within 32 bits.
constexpr uint32_t LoadEstimate(int frameCount, int faceCount, int coordCount) {
    return uint32_t(faceCount) * sizeof(FaceEntry) + uint32_t(frameCount) * FrameBytes(faceCount, coordCount) +
           kHeapReserve;
}

// Adding one frame (4 C + 18 + 3 F + 10000 bytes).
constexpr uint32_t AddFrameEstimate(int faceCount, int coordCount) {
    return FrameBytes(faceCount, coordCount) + kHeapReserve;
}

// Playback of n frames: per frame and point a morph point of six 32-bit
// numbers, per frame and entry a draw-list word, and the two tables of
// MaxFrames references, counted at 4 bytes each as the estimate always
// has (n C 24 + n F 2 + 4000 + 10000 bytes).
constexpr uint32_t kMorphPointBytes = 6 * sizeof(int32_t);
constexpr uint32_t kCountedReferenceBytes = 4;
constexpr uint32_t PlaybackEstimate(int frames, int faceCount, int coordCount) {
    return uint32_t(frames) * uint32_t(coordCount) * kMorphPointBytes +
           uint32_t(frames) * uint32_t(faceCount) * sizeof(int16_t) +
           2 * uint32_t(MaxFrames) * kCountedReferenceBytes + kHeapReserve;
}

static_assert(LoadEstimate(3, 2, 5) == 26 * 2 + 3 * 3 * 2 + 4 * 3 * 5 + 18 * 3 + 10000);
static_assert(AddFrameEstimate(7, 11) == 4 * 11 + 18 + 3 * 7 + 10000);
static_assert(PlaybackEstimate(10, 4, 300) == 10 * 300 * 24 + 10 * 4 * 2 + 4000 + 10000);
