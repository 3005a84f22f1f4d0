// Dragging one point.
#include "editor/point_drag.h"

#include "document/anim_model.h"
#include "document/arrays.h"
#include "editor/drag_input.h"
#include "editor/face_runs.h"
#include "editor/selection.h"
#include "editor/transform_math.h"
#include "editor/view_draw.h"
#include "editor/view_state.h"
#include "gui/screen.h"
#include "gui/vga_helpers.h"

namespace {

gfx::Point PointInView(int32_t p) {
    const Coord& c = CurrentCoords[p - 1];
    return ViewPoint(CoordToViewX(c.X), CoordToViewY(c.Y));
}

}  // namespace

int16_t NearestSelectedPoint(int32_t sx, int32_t sy) {
    if (!AnySelected()) return 0;
    return NearestPointWithin(sx, sy, PickRadius(DragPickRadius), true);
}

void DrawEdgePair(int32_t prev, int32_t p, int32_t next) {
    const gfx::Point edges[3] = {PointInView(prev), PointInView(p), PointInView(next)};
    HideMouse();
    gfx::SetWriteMode(1);
    gfx::SetLineStyle(0, 0, 1);
    gfx::SetColour(EdgeBandColour);
    gfx::DrawPoly(3, edges);
    ShowMouse();
    gfx::SetWriteMode(0);
}

void DragPoint() {
    if (!AnimLoaded || Header.CoordCount == 0) return;
    SecondaryPresses();
    const int32_t sx = MouseX, sy = MouseY;
    int32_t lx = sx, ly = sy;
    const int16_t p = NearestSelectedPoint(sx, sy);
    if (p == 0) return;
    // A point no face owns has no edges to show; it is left alone.
    const int16_t f = OwnerFace(p);
    if (f == 0) return;

    const FaceEntry& face = FaceTable[f - 1];
    const int32_t first = face.FirstCoord;
    const int32_t last = first + face.NumCoords - 1;
    const int32_t next = p + 1 > last ? first : p + 1;
    const int32_t prev = p - 1 < first ? last : p - 1;

    ConfineToView();
    SetDrawViewport();
    DrawEdgePair(prev, p, next);
    const Coord start = CurrentCoords[p - 1];
    const int32_t ox = start.X;
    const int32_t oy = start.Y;
    const int32_t pixelsPerUnit = 1 << ZoomShift;
    for (;;) {
        if (SecondaryPresses() != 0) {
            // Cancelled: the point goes back, and the undo copy still
            // holds the edit before this drag.
            CurrentCoords[p - 1] = start;
            ReleaseConfinement();
            SetFullViewport();
            DrawEditView();
            return;
        }
        ReadMouse();
        const bool moved = MouseX != lx || MouseY != ly;
        if (moved) {
            lx = MouseX;
            ly = MouseY;
            DrawEdgePair(prev, p, next);
            // Whole units relative to where the point was, so it keeps its
            // offset from the pointer; a place off the 16-bit plane is not
            // taken, the point waits at its last one.
            const int64_t x = ox - (sx - lx) / pixelsPerUnit;
            const int64_t y = oy - (sy - ly) / pixelsPerUnit;
            if (FitsCoord(x) && FitsCoord(y)) CurrentCoords[p - 1] = Coord{int16_t(x), int16_t(y)};
            DrawEdgePair(prev, p, next);
        }
        if (PrimaryPresses() != 0) break;
        if (!moved) IdleInDrag();
    }
    // The undo copy is taken only now that the drag is made: the points
    // as they are, with the one dragged at its start (no other moved).
    SnapshotCoords();
    if (UndoCoords != nullptr) UndoCoords[p - 1] = start;
    ReleaseConfinement();
    SetFullViewport();
    DrawEditView();
}
