// The editor's view: how far it is zoomed and which point sits at its
// centre, and the mapping between point coordinates and screen pixels that
// every drawing and every pick of the editor goes through. The view state
// lives for the whole run of a program, so the editor opens again as it
// was left.
//
// The mapping is computed in 32 bits (64 inside): a point near the ends of
// the 16-bit plane, seen zoomed, lies hundreds of thousands of pixels off
// the screen, and wrapping it back onto the screen would draw and pick it
// in the wrong place.
#pragma once
#include <cstdint>

// 0 not zoomed, 1 "ZOOM*2", 2 "*4".
extern uint8_t ZoomLevel;
// log2 of the screen pixels per coordinate unit: always ZoomLevel + 1.
extern uint8_t ZoomShift;
// The coordinates shown at the view's centre pixel; (0, 0) unzoomed.
extern int16_t ViewCenterX, ViewCenterY;
// A zoom asked for whose place is not chosen yet: 0 none, 1 or 2 the level.
extern uint8_t PendingZoom;

// The view's centre pixel: screen column 320, view row 125 (screen row 217).
constexpr int32_t ViewCenterColumn = 320;
constexpr int32_t ViewCenterRow = 125;

// Screen column of a coordinate.
int32_t CoordToViewX(int32_t x);
// Row within the view area (screen row minus PreviewTop) of a coordinate.
int32_t CoordToViewY(int32_t y);
// The coordinate under a screen column, rounded toward minus infinity.
int32_t ViewToCoordX(int32_t column);
// The coordinate under a screen row (not a view row).
int32_t ViewToCoordY(int32_t row);
