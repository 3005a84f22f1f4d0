// The "Edit" tool: one selected point near the press follows the pointer
// live, keeping its offset from it, with its two outline edges drawn as a
// rubber band, until a left click leaves it there or a right click puts it
// back. Only a drag ended with a left click takes the undo copy.
#pragma once
#include <cstdint>

constexpr uint8_t EdgeBandColour = 9;

// The selected point drawn nearest to (sx, sy) within 10 pixels (20
// zoomed); 0 when none.
int16_t NearestSelectedPoint(int32_t sx, int32_t sy);
// The edges prev - p - next in XOR; drawing them again removes them.
void DrawEdgePair(int32_t prev, int32_t p, int32_t next);
void DragPoint();
