// The selected points: all or none, by face, from the stored selections,
// the nearest point to a press, and the selection's bounding box. The
// selection belongs to the points, not to a frame.
#pragma once
#include <cstdint>

// Pick radii in screen pixels, unzoomed; both double when zoomed.
constexpr int32_t FacePickRadius = 3;
constexpr int32_t DragPickRadius = 10;

// The pick radius at the present zoom (doubled at both zoom levels).
int32_t PickRadius(int32_t unzoomed);

bool AnySelected();
void SelectAll();
void SelectNone();
// The point drawn nearest to screen pixel (px, py), the lowest number on a
// tie, among all points or only the selected ones; 0 when the nearest lies
// farther than the radius (in screen pixels).
int16_t NearestPointWithin(int32_t px, int32_t py, int32_t radius, bool selectedOnly);
int16_t NearestPoint(int32_t px, int32_t py);
// Left Shift with a press: the face of the nearest point becomes wholly
// unselected when all its points were selected, else wholly selected.
void ToggleFaceSelection();
// Keys "1" to "6": the stored selection k, when it was ever stored.
void RecallSelection(int k);

// The bounding box of the selected points, widened to 10 units when it has
// no width and to 8 units when it has no height. In 32 bits: a box around
// a point at the edge of the plane reaches past 16 bits.
struct SelectionBox {
    int32_t minX, minY, maxX, maxY;
};
SelectionBox SelectionBounds();
