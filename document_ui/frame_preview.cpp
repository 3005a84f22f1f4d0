// Drawing the frame preview through the graphics library.
#include "document_ui/frame_preview.h"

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
            // Relative to the viewport, whose origin is screen row 92. The
            // library takes the whole range of the mapping (up to 320 +
            // 2 x 32767) and clips, so far-off points keep their slopes.
            poly[p].x = 320 + 2 * c.X;
            poly[p].y = 217 - PreviewTop + 2 * c.Y;
        }
        poly[n] = poly[0];
        gfx::FillPoly(n + 1, poly);
    }

    ShowMouse();
    SetFullViewport();
    FreeDrawList(list, faceCount);
}
