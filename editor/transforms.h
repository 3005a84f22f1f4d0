// The seven tools that change all selected points together: move, rotate
// in the plane or about X or Y, scale both ways or along X or Y. Each is a
// drag from the press: the selection's bounding box follows the pointer as
// a rubber band, a left click applies the change, a right click cancels.
//
// A change is applied whole or not at all: when any selected point would
// leave the 16-bit plane, or a turn in perspective would take a point into
// or behind the viewer's plane, no point changes (and such a turn shows no
// band while it would). The undo copy is taken only when the points change:
// a cancelled or refused tool leaves the edit before it undoable.
#pragma once
#include <cstdint>

// Tool parameters, set by each tool just before it runs the driver.
extern uint8_t RotateAxis;  // AxisZ, AxisY or AxisX (editor/transform_math.h)
extern bool ScaleX, ScaleY;

constexpr uint8_t TransformBandColour = 9;

// Where the corners (minX, minY), (maxX, minY), (maxX, maxY), (minX, maxY)
// of a box go, in view positions.
struct Quad {
    int32_t x[4], y[4];
};

// A tool's preview: the box's corners after the drag from (sx, sy) to
// (cx, cy); false when they have no place to be drawn.
using TransformPreview = bool (*)(int32_t sx, int32_t sy, int32_t cx, int32_t cy, int32_t minX, int32_t minY,
                                  int32_t maxX, int32_t maxY, Quad& corners);
// A tool's change of the selected points for that drag, taking the undo
// copy first; false when it is refused (no point and not the undo copy
// changed).
using TransformApply = bool (*)(int32_t sx, int32_t sy, int32_t cx, int32_t cy);

// The drag driver: from the press at (MouseX, MouseY) until a left click
// applies or a right click cancels.
void TransformSelection(TransformPreview preview, TransformApply apply);

void MoveSelection();
void RotateSelection(uint8_t axis);
void ScaleSelection(bool alongX, bool alongY);

// The previews and changes of the tools, for the driver and for tests.
bool MovePreview(int32_t sx, int32_t sy, int32_t cx, int32_t cy, int32_t minX, int32_t minY, int32_t maxX, int32_t maxY,
                 Quad& corners);
bool MoveApply(int32_t sx, int32_t sy, int32_t cx, int32_t cy);
bool RotatePreview(int32_t sx, int32_t sy, int32_t cx, int32_t cy, int32_t minX, int32_t minY, int32_t maxX,
                   int32_t maxY, Quad& corners);
bool RotateApply(int32_t sx, int32_t sy, int32_t cx, int32_t cy);
bool ScalePreview(int32_t sx, int32_t sy, int32_t cx, int32_t cy, int32_t minX, int32_t minY, int32_t maxX,
                  int32_t maxY, Quad& corners);
bool ScaleApply(int32_t sx, int32_t sy, int32_t cx, int32_t cy);
