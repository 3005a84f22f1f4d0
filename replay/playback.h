// Full-screen playback of a range of frames: every point moves linearly
// from its place in one frame to its place in the next in that frame's
// Steps in-between steps, the faces are filled in depth order, and the
// pace follows the animation's Rate.
#pragma once
#include <cstdint>

#include "document/arrays.h"
#include "document/memory_estimate.h"
#include "document/records.h"
#include "replay/replay_display.h"

// Settings; every playback puts them back to these defaults at its end.
// LoopPlayback (on): start the range again after its last frame; off: stop
// on arriving at the last frame.
extern bool LoopPlayback;
// ManageScreen (on, replay_display.h, which honours it): blank and clear
// the screen on entry and return to the editing video mode at the end;
// off: stay in the replay mode.
// RepeatCount (-1): with LoopPlayback, the number of passes over the
// range; 0 or less means until a key is pressed.
extern int16_t RepeatCount;

// One point of one frame of the range, in 16.16 fixed point, replay-screen
// pixels (a Coord (X, Y) is shown at (X + 160, Y + 100)).
struct MorphPoint {
    int32_t StepX;
    int32_t CurX;
    int32_t StepY;
    int32_t CurY;
    int32_t StartX;
    int32_t StartY;
};
static_assert(sizeof(MorphPoint) == kMorphPointBytes, "the playback estimate counts this size");

// Entries of the morph table and the draw-list table: ranges are at most
// MaxFrames long.
constexpr int kRangeTableEntries = MaxFrames;

// Buffers of the playback in progress (nil outside PlayAnimation).
// PointBuffer holds the integer positions of the current step; StepMorph
// writes there.
extern Coord* PointBuffer;
extern MorphPoint** MorphTable;
extern DrawList* DrawListTable;

// Pacing state shared between the playback loop and ReplayTick, which runs
// in the timer interrupt: the loop only reads the accumulator and sets the
// wait flag; the tick adds to and takes from the accumulator and clears
// the flag.
extern volatile uint16_t RateAccumulator;
extern volatile uint8_t WaitFlag;
extern uint16_t ChainCounter;
extern uint8_t StopFlag;

// Playbacks declined since start-up because the free memory fell short of
// the estimate. The refusal shows nothing on the screen; a driver of the
// programs (the random-input runs) tells from this that one happened.
extern uint32_t PlaybackMemoryRefusals;

// Resets the replayer (settings, pages, timer state) to its start-up
// values. Runs once at program start.
void InitReplayModule();

// Plays frames first to last (1-based, inclusive) of the current animation
// until a key is pressed (or the settings end it). Returns at once, having
// drawn and allocated nothing, when there is nothing to play or the free
// memory falls short of the estimate.
void PlayAnimation(int16_t first, int16_t last);

// The timer's per-tick hook during playback.
void ReplayTick();

// Whether a step fills face-table entry f (1-based, as draw lists hold
// them): a face visible in the instances whose run of points lies within
// the frame's points.
bool StepDrawsFace(int f, const InstanceEntry* instances);

// Fills the faces of one step into the draw page from the points in
// PointBuffer, in the order of the draw list, leaving out faces hidden in
// the instances, faces without points and faces whose points lie outside
// the frame's.
void DrawStep(const int16_t* list, const InstanceEntry* instances);

// Playback step by step, without the timer and the keyboard: the buffers,
// morph steps and draw lists of PlayAnimation, and the drawing of one step
// into the draw page. PlayAnimation runs on these; a tool that takes the
// picture of every step (anitool, exporting an animation) calls them
// itself, so that both show the same pictures.
//
//     PlaybackRange range;
//     if (!OpenPlaybackRange(first, last, range)) return;   // nothing to play
//     EnterReplayMode();
//     PreparePlaybackRange(range);
//     FrameNode* cur = range.firstNode;
//     for (int i = 1; i <= range.n; ++i, cur = NextRangeFrame(range, cur)) {
//         ResetMorph(MorphTable[i - 1], Header.CoordCount);
//         for (int k = 1; k <= cur->Steps; ++k) DrawPlaybackStep(range, i, cur);
//     }
//     ClosePlaybackRange(range);
struct PlaybackRange {
    int16_t first = 0;
    int16_t last = 0;
    int n = 0;                       // frames in the range
    int tableEntries = 0;            // entries of the morph and draw-list tables
    FrameNode* firstNode = nullptr;  // the node of frame first
};
// The guards of PlayAnimation, its correction of Rate (kept in the header)
// and its memory estimate; then the buffers. False when there is nothing
// to play: nothing is allocated then.
bool OpenPlaybackRange(int16_t first, int16_t last, PlaybackRange& range);
// Computes every frame's morph steps and draw order.
void PreparePlaybackRange(const PlaybackRange& range);
// The frame after cur in playback: its Next, or frame first after the
// animation's last frame.
FrameNode* NextRangeFrame(const PlaybackRange& range, FrameNode* cur);
// One step of frame i of the range (1-based), cur its node: clears the draw
// page, advances the frame's points and fills its faces in depth order.
void DrawPlaybackStep(const PlaybackRange& range, int i, const FrameNode* cur);
// Releases the buffers.
void ClosePlaybackRange(PlaybackRange& range);

// current := start for every point.
void ResetMorph(MorphPoint* points, int count);
// Advances every point by its step and writes the integer parts into
// PointBuffer (point j to PointBuffer[j]).
void StepMorph(MorphPoint* points, int count);
