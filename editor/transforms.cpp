// The transform driver and the move, rotate and scale tools.
#include "editor/transforms.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "document/anim_model.h"
#include "document/arrays.h"
#include "editor/drag_input.h"
#include "editor/selection.h"
#include "editor/transform_math.h"
#include "editor/view_draw.h"
#include "editor/view_state.h"
#include "gui/screen.h"
#include "gui/vga_helpers.h"

uint8_t RotateAxis = AxisZ;
bool ScaleX = true;
bool ScaleY = true;

namespace {

int32_t ToView(int64_t v, bool horizontal) {
    const int64_t clamped =
        std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    return horizontal ? CoordToViewX(static_cast<int32_t>(clamped)) : CoordToViewY(static_cast<int32_t>(clamped));
}

// The box's corners through the transform, as view positions.
bool PreviewBox(const PointTransform& t, int32_t minX, int32_t minY, int32_t maxX, int32_t maxY, Quad& corners) {
    const int32_t xs[4] = {minX, maxX, maxX, minX};
    const int32_t ys[4] = {minY, minY, maxY, maxY};
    for (int i = 0; i < 4; ++i) {
        int64_t nx = 0, ny = 0;
        if (!TransformPoint(t, xs[i], ys[i], nx, ny)) return false;
        corners.x[i] = ToView(nx, true);
        corners.y[i] = ToView(ny, false);
    }
    return true;
}

// Every selected point through the transform, or none of them: the new
// positions are all worked out and checked before the first is written,
// and only then is the undo copy taken, so a refused change leaves the
// edit before it undoable.
bool ApplyToSelection(const PointTransform& t) {
    if (!AnySelected()) return false;
    std::vector<Coord> moved(CurrentCoords, CurrentCoords + Header.CoordCount);
    for (int p = 0; p < Header.CoordCount; ++p) {
        if (Selected[p] == 0) continue;
        int64_t nx = 0, ny = 0;
        if (!TransformPoint(t, CurrentCoords[p].X, CurrentCoords[p].Y, nx, ny)) return false;
        if (!FitsCoord(nx) || !FitsCoord(ny)) return false;
        moved[p] = Coord{static_cast<int16_t>(nx), static_cast<int16_t>(ny)};
    }
    SnapshotCoords();
    std::copy(moved.begin(), moved.end(), CurrentCoords);
    return true;
}

void DrawQuad(const Quad& q) {
    DrawXorQuad(q.x[0], q.y[0], q.x[1], q.y[1], q.x[2], q.y[2], q.x[3], q.y[3], TransformBandColour);
}

void EndDrag() {
    ReleaseConfinement();
    SetFullViewport();
}

}  // namespace

bool MovePreview(int32_t sx, int32_t sy, int32_t cx, int32_t cy, int32_t minX, int32_t minY, int32_t maxX, int32_t maxY,
                 Quad& corners) {
    return PreviewBox(MoveTransform(sx, sy, cx, cy), minX, minY, maxX, maxY, corners);
}

bool MoveApply(int32_t sx, int32_t sy, int32_t cx, int32_t cy) {
    return ApplyToSelection(MoveTransform(sx, sy, cx, cy));
}

bool RotatePreview(int32_t sx, int32_t sy, int32_t cx, int32_t cy, int32_t minX, int32_t minY, int32_t maxX,
                   int32_t maxY, Quad& corners) {
    return PreviewBox(RotateTransform(RotateAxis, sx, sy, cx, cy), minX, minY, maxX, maxY, corners);
}

bool RotateApply(int32_t sx, int32_t sy, int32_t cx, int32_t cy) {
    return ApplyToSelection(RotateTransform(RotateAxis, sx, sy, cx, cy));
}

bool ScalePreview(int32_t sx, int32_t sy, int32_t cx, int32_t cy, int32_t minX, int32_t minY, int32_t maxX,
                  int32_t maxY, Quad& corners) {
    return PreviewBox(ScaleTransform(ScaleX, ScaleY, sx, sy, cx, cy), minX, minY, maxX, maxY, corners);
}

bool ScaleApply(int32_t sx, int32_t sy, int32_t cx, int32_t cy) {
    return ApplyToSelection(ScaleTransform(ScaleX, ScaleY, sx, sy, cx, cy));
}

void TransformSelection(TransformPreview preview, TransformApply apply) {
    if (!AnimLoaded || Header.CoordCount == 0 || !AnySelected()) return;
    // The press decides where the drag starts and what the centre is,
    // wherever the pointer has gone since.
    const int32_t sx = MouseX, sy = MouseY;
    int32_t cx = sx, cy = sy;
    ConfineToView();
    SetDrawViewport();
    const SelectionBox box = SelectionBounds();
    Quad corners{};
    bool shown = preview(sx, sy, cx, cy, box.minX, box.minY, box.maxX, box.maxY, corners);
    if (shown) DrawQuad(corners);
    SecondaryPresses();
    for (;;) {
        if (SecondaryPresses() != 0) {
            // Cancelled: no point has changed and the undo copy still
            // holds the edit before this drag; only the band goes.
            EndDrag();
            DrawEditView();
            return;
        }
        ReadMouse();
        const bool moved = MouseX != cx || MouseY != cy;
        if (moved) {
            cx = MouseX;
            cy = MouseY;
            if (shown) DrawQuad(corners);
            shown = preview(sx, sy, cx, cy, box.minX, box.minY, box.maxX, box.maxY, corners);
            if (shown) DrawQuad(corners);
        }
        if (PrimaryPresses() != 0) break;
        if (!moved) IdleInDrag();
    }
    apply(sx, sy, cx, cy);
    EndDrag();
    DrawEditView();
}

void MoveSelection() { TransformSelection(MovePreview, MoveApply); }

void RotateSelection(uint8_t axis) {
    RotateAxis = axis;
    TransformSelection(RotatePreview, RotateApply);
}

void ScaleSelection(bool alongX, bool alongY) {
    ScaleX = alongX;
    ScaleY = alongY;
    TransformSelection(ScalePreview, ScaleApply);
}
