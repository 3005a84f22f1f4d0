// The playback display: the unchained 320 x 200, 256-colour mode with three
// off-screen pages, the timer reprogrammed to tick in step with the
// vertical retrace, and a scan-line polygon filler that writes straight
// into plane memory.
//
// Page layout: pixel (x, y) of a page lies in plane x mod 4 at byte
// page start + y * 80 + x div 4; a page takes 16,000 bytes of each plane.
#pragma once
#include <cstdint>

#include "platform/machine.h"

struct Coord;

// Byte offset of every row in a page (r * 80 for r = 0 to 240; rows 0 to
// 199 are used). Filled by EnterReplayMode.
extern uint16_t RowOffset[241];

// The page being drawn, the finished page shown at the next flip, the
// page on display. The rotation carries on from one playback to the next.
extern uint16_t DrawPage;
extern uint16_t QueuedPage;
extern uint16_t ShownPage;

// A setting of playback, back on at the end of every playback: on, the
// display blanks and clears the screen on entry and returns to the
// editing video mode at the end; off, it stays in the replay mode.
extern bool ManageScreen;

// BIOS video mode found by EnterReplayMode.
extern uint8_t SavedVideoMode;

// Timer interrupts per replay tick, and the correction added to the timer
// period (the period is TimerOffset + 17045 div TimerDivisor clocks).
extern uint16_t TimerDivisor;
extern int16_t TimerOffset;
// The period programmed by InstallTimer, kept for the reload at each tick.
extern uint16_t TimerCount;
// Timer interrupts counted towards the next replay tick.
extern uint16_t InterruptCounter;
// Called once per replay tick from the timer interrupt; nil for none.
extern void (*TickHook)();
// The timer handler found by InstallTimer.
extern pc::InterruptHandler SavedTimerVector;

// Crossings a row can hold. A face has at most 20 points and every edge
// crosses a row at most once, so 20 would do for any face the programs
// build; the spare room is for faces read from files made elsewhere. A row
// that receives more crossings than this is left empty (its crossings are
// incomplete, so the even-odd pairing would be wrong).
constexpr int kMaxRowCrossings = 64;

struct SpanRowEntry {
    // Crossings received since BeginPolygon (stops counting one past
    // kMaxRowCrossings; such a row is not filled).
    int16_t count;
    int16_t x[kMaxRowCrossings];
};
extern SpanRowEntry SpanRow[200];
// Rows touched by the edges of the current polygon (clipped to 0..199).
extern int16_t MinRow;
extern int16_t MaxRow;

// Plane masks of the partial bytes at the ends of a span: left end by
// xl mod 4 (1, 2, 3), right end by the number of pixels left over (1, 2, 3).
extern const uint8_t LeftEndMask[4];
extern const uint8_t RightEndMask[4];

// Resets the display's module state to its start-up values.
void InitReplayDisplay();

void EnterReplayMode();
void LeaveReplayMode();
void ScreenOff();
void ScreenOn();
void ClearVideoMemory();
void ClearDrawPage();
void FlipPage();
void SetDisplayStart(uint16_t offset);

void InstallTimer();
void RemoveTimer();
void SetTimerCount(uint16_t count);
// The handler installed on the timer interrupt by InstallTimer.
void TimerInterrupt();

void BeginPolygon();
void AddEdge(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void FillPolygon(uint8_t colour);

// The closed outline of count points (page pixels) filled in colour: the
// very pixels, and the same MinRow, MaxRow and map mask, as BeginPolygon,
// AddEdge from each point to the next and from the last to the first, and
// FillPolygon. It sweeps the rows once with the edges that cross each row
// instead of collecting crossings in the SpanRow table, which it leaves
// alone (outlines with more edges than it keeps at once go through the
// table). Nothing for count < 1.
void FillOutline(const Coord* points, int count, uint8_t colour);
