// Viewports of the drawing area, the editing palette fix and the fast
// clearing of the drawing area through the VGA registers.
#pragma once
#include <cstdint>

void SetDrawViewport();
void SetFullViewport();
void FixPalette();
void ClearDrawArea();
void SetPlaneWriteMode(uint8_t mode);
