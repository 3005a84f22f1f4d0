// Viewports of the drawing area, the editing palette fix and the fast
// clearing of the drawing area through the VGA registers.
#pragma once
#include <cstdint>

// The first screen row below the main windows' toolbar: the drawing area
// that the frame preview and the vector editor's view fill, and that the
// viewport and the fast clear below cover.
constexpr int16_t PreviewTop = 92;

void SetDrawViewport();
void SetFullViewport();
void FixPalette();
void ClearDrawArea();
void SetPlaneWriteMode(uint8_t mode);
