// The rubber band of the selection keys.
#include "editor/band_select.h"

#include <algorithm>

#include "document/anim_model.h"
#include "editor/drag_input.h"
#include "editor/view_draw.h"
#include "editor/view_state.h"
#include "gui/screen.h"
#include "gui/vga_helpers.h"
#include "platform/keyboard.h"

namespace {

constexpr uint8_t kBandColour = 12;

// Anchor (ax, ay) and moving corner (cx, cy), rows within the view.
void DrawBand(int32_t ax, int32_t ay, int32_t cx, int32_t cy) {
    DrawXorQuad(ax, ay, cx, ay, cx, cy, ax, cy, kBandColour);
}

void Band(uint8_t heldKey, uint8_t value) {
    if (!AnimLoaded) return;
    ConfineToView();
    SetDrawViewport();
    const int32_t ax = MouseX;
    const int32_t ay = MouseY - PreviewTop;
    int32_t cx = ax, cy = ay;
    DrawBand(ax, ay, cx, cy);
    while ((GetShiftState() & heldKey) != 0) {
        const int16_t lastX = MouseX, lastY = MouseY;
        ReadMouse();
        if (MouseX == lastX && MouseY == lastY) {
            IdleInDrag();
            continue;
        }
        WaitRetrace();
        DrawBand(ax, ay, cx, cy);
        cx = MouseX;
        cy = MouseY - PreviewTop;
        DrawBand(ax, ay, cx, cy);
    }

    // Lower bounds exclusive, upper inclusive: a point on the band's left
    // or top edge stays out, and an empty band (no movement) takes none.
    const int32_t x0 = ViewToCoordX(std::min(ax, cx));
    const int32_t x1 = ViewToCoordX(std::max(ax, cx));
    const int32_t y0 = ViewToCoordY(std::min(ay, cy) + PreviewTop);
    const int32_t y1 = ViewToCoordY(std::max(ay, cy) + PreviewTop);
    for (int p = 0; p < Header.CoordCount; ++p) {
        const Coord& c = CurrentCoords[p];
        if (x0 < c.X && c.X <= x1 && y0 < c.Y && c.Y <= y1) Selected[p] = value;
    }
    ReleaseConfinement();
    SetFullViewport();
    DrawEditView();
    PrimaryPresses();
}

}  // namespace

void BandSelect() { Band(pc::kShiftAlt, 1); }

void BandDeselect() { Band(pc::kShiftCtrl, 0); }
