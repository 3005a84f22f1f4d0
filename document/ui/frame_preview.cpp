#include "document/frame_preview.h"

#include "document/anim_model.h"
#include "document/arrays.h"
#include "gui/screen.h"
#include "gui/vga_helpers.h"
#include "platform/graph.h"

namespace {

void ClearPreview() {
    HideMouse();
    SetPlaneWriteMode(2);
    ClearDrawArea();
    SetPlaneWriteMode(0);
    ShowMouse();
}

// Far-off points stay far off instead of wrapping around in 16 bits.
int16_t ScreenCoord(int v) {
    if (v < -16000) return -16000;
    if (v > 16000) return 16000;
    return static_cast<int16_t>(v);
}

}  // namespace

void DrawFramePreview(FrameNode* frame) {
    if (!AnimLoaded || frame == nullptr) {
        ClearPreview();
        return;
    }
    const int faceCount = Header.FaceCount;
    DrawList list = NewDrawList(faceCount);
    BuildDrawList(list);
    if (list[0] == 0) {
        ClearPreview();
        FreeDrawList(list, faceCount);
        return;
    }
    SortDrawList(list, frame->Instances);

    gfx::SetWriteMode(0);
    SetDrawViewport();
    HideMouse();
    SetPlaneWriteMode(2);
    ClearDrawArea();
    SetPlaneWriteMode(0);

    gfx::Point poly[MaxFacePoints + 1];
    for (int i = 1; i <= list[0]; ++i) {
        const int f = list[i];
        const FaceEntry& face = FaceTable[f - 1];
        if (frame->Instances[f - 1].Visible == 0 || face.NumCoords == 0) continue;
        // The loader refuses faces whose run does not fit; the buffer holds
        // at most MaxFacePoints points, so anything longer is cut.
        int n = face.NumCoords;
        if (n > MaxFacePoints) n = MaxFacePoints;
        gfx::SetFillStyle(1, face.EditorColor);
        gfx::SetColour(face.EditorColor);
        for (int p = 0; p < n; ++p) {
            const Coord& c = frame->Coords[face.FirstCoord - 1 + p];
            // Relative to the viewport, whose origin is screen row 92.
            poly[p].x = ScreenCoord(320 + 2 * c.X);
            poly[p].y = ScreenCoord(217 - PreviewTop + 2 * c.Y);
        }
        poly[n] = poly[0];
        gfx::FillPoly(n + 1, poly);
    }

    ShowMouse();
    SetFullViewport();
    FreeDrawList(list, faceCount);
}
