// Zoom and pan of the editor's view.
#include "editor/zoom_pan.h"

#include <cstdlib>

#include "document/anim_model.h"
#include "editor/drag_input.h"
#include "editor/edit_controls.h"
#include "editor/selection.h"
#include "editor/view_draw.h"
#include "editor/view_state.h"
#include "gui/control_names.h"
#include "gui/screen.h"
#include "gui/vga_helpers.h"
#include "platform/keyboard.h"

namespace {

constexpr uint8_t kZoomFrameColour = 2;

// The rectangle that roughly shows what a pending zoom will fill the view
// with, around the pointer (screen coordinates).
struct ZoomFrame {
    int32_t x1, y1, x2, y2;
};

// Level 1 gives 316 by 124 pixels, and a pending level 2 half of that each way. With the pointer
// at (320, 217), level 1 spans (160, 157) to (476, 281).
ZoomFrame FrameAround(int32_t mx, int32_t my) {
    if (PendingZoom == 1) return {mx - 160, my - 60, mx + 156, my + 64};
    return {mx - 80, my - 30, mx + 78, my + 32};
}

void DrawZoomFrame(const ZoomFrame& f) {
    // The frame is kept in screen rows but DrawXorQuad takes rows within the view area, so
    // PreviewTop comes off each y.
    DrawXorQuad(f.x1, f.y1 - PreviewTop, f.x2, f.y1 - PreviewTop, f.x2, f.y2 - PreviewTop, f.x1, f.y2 - PreviewTop,
                kZoomFrameColour);
}

}  // namespace

void ShowZoomToggles(uint8_t level, bool redrawAll) {
    if (EditWindow == nullptr) return;
    for (uint8_t l = 0; l <= 2; ++l) {
        Control* toggle = NamedControl(EditWindow, ZoomToggle(l));
        if (toggle == nullptr) continue;
        const uint8_t state = l == level ? 1 : 0;
        // Compared before the state is overwritten, so that without redrawAll only the toggles
        // that flip are drawn.
        const bool changed = toggle->state != state;
        toggle->state = state;
        if (changed || redrawAll) DrawControl(EditWindow, toggle);
    }
}

void ResetZoom() {
    PendingZoom = 0;
    ZoomShift = 1;
    ViewCenterX = 0;
    ViewCenterY = 0;
    // ZoomLevel still holds the old level here, which decides whether a redraw is needed.
    if (ZoomLevel != 0) {
        // The redraw maps with the new shift and centre: level 0 already.
        ZoomLevel = 0;
        DrawEditView();
    }
    ZoomLevel = 0;
}

void ZoomOff() {
    ShowZoomToggles(0, false);
    ResetZoom();
}

void PlaceZoom() {
    if (!AnimLoaded || PendingZoom == 0) return;
    ReadMouse();
    int32_t mx = MouseX, my = MouseY;
    ZoomFrame frame = FrameAround(mx, my);
    ConfineToView();
    SetDrawViewport();
    DrawZoomFrame(frame);
    SecondaryPresses();
    for (;;) {
        if (SecondaryPresses() != 0) {
            ReleaseConfinement();
            SetFullViewport();
            ZoomOff();
            // ZoomOff redraws only when the level was not 0, and the view is unzoomed while a zoom
            // is pending, so this call is what removes the frame.
            DrawEditView();
            return;
        }
        ReadMouse();
        const bool moved = MouseX != mx || MouseY != my;
        if (moved) {
            // In XOR mode the old frame goes only by being drawn again at its old place, so this
            // must precede the new position.
            DrawZoomFrame(frame);
            mx = MouseX;
            my = MouseY;
            frame = FrameAround(mx, my);
            DrawZoomFrame(frame);
        }
        if (PrimaryPresses() != 0) break;
        if (!moved) IdleInDrag();
    }
    ReleaseConfinement();
    SetFullViewport();
    // The view is unzoomed while a zoom is pending: the point under the
    // pointer, as the view shows it, becomes the centre.
    const int32_t centreX = ViewToCoordX(mx);
    // Both centre values are worked out before the view state changes, because the mapping reads
    // the shift and centre. Unzoomed around (0, 0), screen row 237 is 20 below the centre row 217
    // and gives 20 >> 1 = 10.
    const int32_t centreY = ViewToCoordY(my);
    ZoomLevel = PendingZoom;
    PendingZoom = 0;
    ViewCenterX = static_cast<int16_t>(centreX);
    ViewCenterY = static_cast<int16_t>(centreY);
    ZoomShift = static_cast<uint8_t>(ZoomLevel + 1);
    DrawEditView();
}

void ZoomToSelection() {
    if (!AnySelected()) return;
    const SelectionBox box = SelectionBounds();
    const int64_t w = std::llabs(int64_t(box.maxX) - box.minX);
    const int64_t h = std::llabs(int64_t(box.maxY) - box.minY);
    uint8_t level = 0;
    // Both sides must fit, and the tighter test comes second so that it wins: 100 by 20 units
    // gives level 1, 70 by 20 gives level 2, 200 by 20 stays at 0.
    if (w < 160 && h < 60) level = 1;
    if (w < 80 && h < 30) level = 2;
    // The middle of a box around 16-bit points is a 16-bit point.
    const int16_t centreX = static_cast<int16_t>((int64_t(box.maxX) + box.minX) / 2);
    const int16_t centreY = static_cast<int16_t>((int64_t(box.maxY) + box.minY) / 2);
    if (level == 0 && ZoomLevel == 0) return;
    if (centreX == ViewCenterX && centreY == ViewCenterY && level == ZoomLevel) return;
    // A selection too large for level 1 returns to the whole picture around (0, 0), not around the
    // middle of the box.
    if (level == 0) {
        ZoomOff();
        return;
    }
    ZoomLevel = level;
    PendingZoom = 0;
    ZoomShift = static_cast<uint8_t>(level + 1);
    ViewCenterX = centreX;
    ViewCenterY = centreY;
    DrawEditView();
    ShowZoomToggles(level, true);
}

void PanView(uint8_t scan) {
    if (!AnimLoaded || ZoomLevel == 0) return;
    const int bx = ZoomLevel == 1 ? 80 : 40;
    const int by = ZoomLevel == 1 ? 30 : 15;
    int16_t& cx = ViewCenterX;
    int16_t& cy = ViewCenterY;
    switch (scan) {
    case pc::kScanLeft:
        // The bound is tested before the step, so the centre can pass it by up to 9 units: at
        // level 1 it is -80, and -75 still moves to -85. A centre already outside can only move
        // back.
        if (cx <= bx - 160) return;
        cx = static_cast<int16_t>(cx - 10);
        break;
    case pc::kScanRight:
        if (cx >= 160 - bx) return;
        cx = static_cast<int16_t>(cx + 10);
        break;
    case pc::kScanUp:
        if (cy <= by - 65) return;
        cy = static_cast<int16_t>(cy - 10);
        break;
    case pc::kScanDown:
        if (cy >= 65 - by) return;
        cy = static_cast<int16_t>(cy + 10);
        break;
    default: return;
    }
    DrawEditView();
}
