// Zooming the view two or four times around a chosen point, back to the
// whole picture, onto the selection (F4), and panning a zoomed view with
// the arrow keys.
#pragma once
#include <cstdint>

// Unzoomed and centred, nothing pending; redraws when it was zoomed. The
// zoom toggles are left alone.
void ResetZoom();
// "NO" on, the other zoom toggles off, then ResetZoom.
void ZoomOff();
// The pending zoom follows the pointer as a rectangle; a left click zooms
// around the point under the pointer, a right click abandons it.
void PlaceZoom();
// The tightest zoom level that shows the whole selection, centred on it.
void ZoomToSelection();
// One step of 10 units in the direction of an arrow key's scan code,
// within bounds that keep the picture's middle in view.
void PanView(uint8_t scan);

// The editor window's zoom toggles show `level` (0, 1 or 2) alone, each
// redrawn that changed (all of them when `redrawAll`).
void ShowZoomToggles(uint8_t level, bool redrawAll);
