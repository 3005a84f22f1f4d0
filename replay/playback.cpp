// Playback: the range of frames morphed step by step, paced by the Rate
// on the replay timer, until a key is pressed.
#include "replay/playback.h"

#include <algorithm>

#include "document/anim_model.h"
#include "document/memory_estimate.h"
#include "gui/screen.h"
#include "platform/heap.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "replay/replay_display.h"

bool LoopPlayback = true;
int16_t RepeatCount = -1;

Coord* PointBuffer = nullptr;
MorphPoint** MorphTable = nullptr;
DrawList* DrawListTable = nullptr;

volatile uint16_t RateAccumulator = 0;
volatile uint8_t WaitFlag = 0;
uint16_t ChainCounter = 0;
uint8_t StopFlag = 0;
uint32_t PlaybackMemoryRefusals = 0;

namespace {

// Rate units that make one step: Rate steps per MaxRate ticks.
constexpr int kStepUnits = MaxRate;
constexpr const char* kWaitReason = "the replay timer";

// (v) as a 16.16 number, wrapping in 32 bits like the original registers.
int32_t Fixed(int32_t v) {
    return int32_t(uint32_t(v) << 16);
}

int32_t Wrap32(int64_t v) {
    return int32_t(uint32_t(uint64_t(v)));
}

void FreeBuffers(int n, int tableEntries) {
    const int faceCount = Header.FaceCount;
    const int coordCount = Header.CoordCount;
    if (DrawListTable != nullptr) {
        for (int i = 0; i < n; ++i) FreeDrawList(DrawListTable[i], faceCount);
        pc::HeapFree(DrawListTable, uint32_t(tableEntries) * sizeof(DrawList));
        DrawListTable = nullptr;
    }
    if (MorphTable != nullptr) {
        for (int i = 0; i < n; ++i) {
            pc::HeapFree(MorphTable[i], uint32_t(coordCount) * sizeof(MorphPoint));
            MorphTable[i] = nullptr;
        }
        pc::HeapFree(MorphTable, uint32_t(tableEntries) * sizeof(MorphPoint*));
        MorphTable = nullptr;
    }
    FreeCoords(PointBuffer, coordCount);
}

}  // namespace

void InitReplayModule() {
    InitReplayDisplay();
    LoopPlayback = true;
    ManageScreen = true;
    RepeatCount = -1;
    PointBuffer = nullptr;
    MorphTable = nullptr;
    DrawListTable = nullptr;
    RateAccumulator = 0;
    WaitFlag = 0;
    ChainCounter = 0;
    StopFlag = 0;
    PlaybackMemoryRefusals = 0;
}

bool StepDrawsFace(int f, const InstanceEntry* instances) {
    if (f < 1 || f > Header.FaceCount) return false;
    if (instances[f - 1].Visible == 0) return false;
    const FaceEntry& face = FaceTable[f - 1];
    if (face.NumCoords == 0) return false;
    // A point run outside the frame's points (possible only in a file made
    // by other means) would read beyond the point buffer.
    return face.FirstCoord >= 1 && face.NumCoords >= 0 && face.FirstCoord + face.NumCoords - 1 <= Header.CoordCount;
}

void DrawStep(const int16_t* list, const InstanceEntry* instances) {
    const int listed = list[0];
    for (int pos = 1; pos <= listed; ++pos) {
        const int f = list[pos];
        if (!StepDrawsFace(f, instances)) continue;
        const FaceEntry& face = FaceTable[f - 1];
        // BeginPolygon, AddEdge around the outline and FillPolygon, in one
        // pass over the rows.
        FillOutline(PointBuffer + (face.FirstCoord - 1), face.NumCoords, face.Color);
    }
}

void ResetMorph(MorphPoint* points, int count) {
    for (int j = 0; j < count; ++j) {
        points[j].CurX = points[j].StartX;
        points[j].CurY = points[j].StartY;
    }
}

void StepMorph(MorphPoint* points, int count) {
    for (int j = 0; j < count; ++j) {
        MorphPoint& m = points[j];
        m.CurX = int32_t(uint32_t(m.CurX) + uint32_t(m.StepX));
        PointBuffer[j].X = int16_t(m.CurX >> 16);
        m.CurY = int32_t(uint32_t(m.CurY) + uint32_t(m.StepY));
        PointBuffer[j].Y = int16_t(m.CurY >> 16);
    }
}

void ReplayTick() {
    RateAccumulator = uint16_t(RateAccumulator + Header.Rate);
    if (WaitFlag != 0 && RateAccumulator >= kStepUnits) {
        WaitFlag = 0;
        // A backlog of more than one step is dropped.
        RateAccumulator = RateAccumulator < 2 * kStepUnits
                              ? uint16_t(RateAccumulator - kStepUnits)
                              : uint16_t(kStepUnits);
    }
    ++ChainCounter;
    if (ChainCounter >= 3) {
        ChainCounter = 0;
        // The handler found before playback keeps the system clock going,
        // at one call per three ticks.
        if (SavedTimerVector != nullptr) SavedTimerVector();
    }
}

bool OpenPlaybackRange(int16_t first, int16_t last, PlaybackRange& range) {
    range = PlaybackRange();
    if (!AnimLoaded) return false;
    if (first > last) return false;
    if (first < 1 || last < 1) return false;
    if (first > Header.FrameCount || last > Header.FrameCount) return false;
    if (Header.FaceCount <= 1) return false;
    if (Header.CoordCount <= 0) return false;

    TimerDivisor = 6;
    TimerOffset = 200;
    const int n = last - first + 1;

    // The header promises a rate of 1 to 70; anything outside is played
    // (and kept) as the nearest of the two.
    if (Header.Rate < MinRate) Header.Rate = MinRate;
    if (Header.Rate > MaxRate) Header.Rate = MaxRate;

    const int faceCount = Header.FaceCount;
    const int coordCount = Header.CoordCount;
    if (pc::MemAvail() < PlaybackEstimate(n, faceCount, coordCount)) {
        ++PlaybackMemoryRefusals;
        return false;
    }

    FrameNode* firstNode = FirstFrame;
    for (int k = 1; k < first && firstNode != nullptr; ++k) firstNode = firstNode->Next;
    if (firstNode == nullptr) return false;

    // The tables have room for the longest range the limits allow; a
    // longer list made by other means still gets an entry per frame.
    const int tableEntries = std::max(n, kRangeTableEntries);
    PointBuffer = NewCoords(coordCount);
    MorphTable = static_cast<MorphPoint**>(
        pc::HeapAlloc(uint32_t(tableEntries) * sizeof(MorphPoint*)));
    for (int i = 0; i < n; ++i) {
        MorphTable[i] = static_cast<MorphPoint*>(
            pc::HeapAlloc(uint32_t(coordCount) * sizeof(MorphPoint)));
    }
    range.first = first;
    range.last = last;
    range.n = n;
    range.tableEntries = tableEntries;
    range.firstNode = firstNode;
    return true;
}

void PreparePlaybackRange(const PlaybackRange& range) {
    const int n = range.n;
    const int faceCount = Header.FaceCount;
    const int coordCount = Header.CoordCount;
    FrameNode* const firstNode = range.firstNode;

    // Morph steps: each frame of the range moves towards the next frame of
    // the animation, the last one of the animation back to frame first.
    FrameNode* cur = firstNode;
    for (int i = 0; i < n; ++i) {
        FrameNode* target = NextRangeFrame(range, cur);
        if (range.first == range.last) target = cur;
        const int steps = std::max<int>(cur->Steps, 1);
        const int32_t unit = 65536 / steps;
        MorphPoint* morph = MorphTable[i];
        for (int j = 0; j < coordCount; ++j) {
            const Coord from = cur->Coords[j];
            const Coord to = target->Coords[j];
            MorphPoint& m = morph[j];
            m.StepX = Wrap32(int64_t(unit) * (int32_t(to.X) - from.X));
            m.StepY = Wrap32(int64_t(unit) * (int32_t(to.Y) - from.Y));
            m.StartX = Fixed(int32_t(from.X) + 160);
            m.StartY = Fixed(int32_t(from.Y) + 100);
            m.CurX = m.StartX;
            m.CurY = m.StartY;
        }
        cur = target;
    }

    // Draw order per frame, sorted once here. Each list starts as a copy of
    // the previous frame's, so equal depths keep the previous order.
    DrawListTable = static_cast<DrawList*>(
        pc::HeapAlloc(uint32_t(range.tableEntries) * sizeof(DrawList)));
    DrawListTable[0] = NewDrawList(faceCount);
    BuildDrawList(DrawListTable[0]);
    SortDrawList(DrawListTable[0], firstNode->Instances);
    cur = firstNode;
    for (int i = 1; i < n; ++i) {
        cur = NextRangeFrame(range, cur);
        DrawListTable[i] = NewDrawList(faceCount);
        CopyDrawList(DrawListTable[i - 1], DrawListTable[i]);
        SortDrawList(DrawListTable[i], cur->Instances);
    }
}

FrameNode* NextRangeFrame(const PlaybackRange& range, FrameNode* cur) {
    return cur->Next != nullptr ? cur->Next : range.firstNode;
}

void DrawPlaybackStep(const PlaybackRange& range, int i, const FrameNode* cur) {
    ClearDrawPage();
    StepMorph(MorphTable[i - 1], Header.CoordCount);
    DrawStep(DrawListTable[i - 1], cur->Instances);
}

void ClosePlaybackRange(PlaybackRange& range) {
    FreeBuffers(range.n, range.tableEntries);
    range = PlaybackRange();
}

void PlayAnimation(int16_t first, int16_t last) {
    PlaybackRange range;
    if (!OpenPlaybackRange(first, last, range)) return;
    const int n = range.n;
    const int coordCount = Header.CoordCount;
    FrameNode* const firstNode = range.firstNode;

    EnterReplayMode();
    PreparePlaybackRange(range);

    FlushKeyboard();
    InstallTimer();
    TickHook = &ReplayTick;
    int i = 1;
    FrameNode* cur = firstNode;
    RateAccumulator = 0;
    ChainCounter = 0;
    StopFlag = 0;
    // Whether the current pass over the range has shown a step: a range
    // whose every frame has Steps 0 shows nothing and must still wait for
    // the key without spinning.
    bool shownThisPass = false;

    for (;;) {
        ResetMorph(MorphTable[i - 1], coordCount);
        bool keyPressed = false;
        for (int k = 1; k <= cur->Steps; ++k) {
            while (RateAccumulator + Header.Rate < kStepUnits) pc::Idle(kWaitReason);
            FlipPage();
            WaitFlag = 1;
            while (WaitFlag != 0) pc::Idle(kWaitReason);
            DrawPlaybackStep(range, i, cur);
            shownThisPass = true;
            if (pc::KeyAvailable()) {
                keyPressed = true;
                break;
            }
        }
        if (keyPressed) break;
        cur = NextRangeFrame(range, cur);
        ++i;
        if (i == n) {
            if (!LoopPlayback) {
                StopFlag = 1;
            } else if (RepeatCount > 0) {
                --RepeatCount;
                if (RepeatCount == 0) StopFlag = 1;
            }
        }
        if (i > n) {
            i = 1;
            cur = firstNode;
            if (!LoopPlayback) StopFlag = 1;
            if (!shownThisPass && StopFlag == 0) {
                pc::Idle(kWaitReason);
                if (pc::KeyAvailable()) break;
            }
            shownThisPass = false;
        }
        if (StopFlag != 0) break;
    }

    TickHook = nullptr;
    RemoveTimer();
    if (ManageScreen) LeaveReplayMode();

    ClosePlaybackRange(range);

    // The key that ended playback is not for the caller.
    FlushKeyboard();

    LoopPlayback = true;
    ManageScreen = true;
    RepeatCount = -1;
}
