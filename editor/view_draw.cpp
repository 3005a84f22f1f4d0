// The editor's view area: outlines in three passes, crosses, XOR bands.
#include "editor/view_draw.h"

#include <algorithm>
#include <vector>

#include "document/anim_model.h"
#include "editor/face_runs.h"
#include "editor/view_state.h"
#include "gui/screen.h"
#include "gui/vga_helpers.h"

namespace {

void ClearView() {
    SetPlaneWriteMode(2);
    ClearDrawArea();
    SetPlaneWriteMode(0);
}

// The outline of a face: its points and the first one again.
void DrawOutline(const FaceEntry& face, std::vector<gfx::Point>& outline) {
    outline.clear();
    for (int i = 0; i < face.NumCoords; ++i) {
        const Coord& c = CurrentCoords[face.FirstCoord - 1 + i];
        outline.push_back(ViewPoint(CoordToViewX(c.X), CoordToViewY(c.Y)));
    }
    outline.push_back(outline.front());
    gfx::DrawPoly(static_cast<int>(outline.size()), outline.data());
}

// The cross drawn at a selected point: two lines about it.
constexpr gfx::Point kCross[4] = {{-2, -1}, {2, 1}, {2, -1}, {-2, 1}};

}  // namespace

gfx::Point ViewPoint(int32_t x, int32_t y) { return gfx::Point{x, y}; }

FaceClass ClassifyFace(int f) {
    const FaceEntry& face = FaceTable[f - 1];
    if (!RunFits(face)) return FaceClass::None;
    if (CurrentFrame->Instances[f - 1].Visible == 0) return FaceClass::Hidden;
    for (int i = 0; i < face.NumCoords; ++i)
        if (Selected[face.FirstCoord - 1 + i] != 0) return FaceClass::Marked;
    return FaceClass::Plain;
}

void DrawEditView() {
    if (!AnimLoaded) {
        HideMouse();
        ClearDrawArea();
        ShowMouse();
        return;
    }
    const int faces = Header.FaceCount;
    std::vector<FaceClass> classes(static_cast<size_t>(faces) + 1, FaceClass::None);
    for (int f = 1; f <= faces; ++f) classes[f] = ClassifyFace(f);

    gfx::SetWriteMode(0);
    gfx::SetLineStyle(0, 0, 1);
    SetDrawViewport();
    WaitRetrace();
    HideMouse();
    ClearView();

    // Hidden faces first and marked ones last, so that what is being
    // edited lies on top.
    struct Pass {
        FaceClass what;
        uint8_t colour;
    };
    const Pass passes[] = {{FaceClass::Hidden, HiddenFaceColour},
                           {FaceClass::Plain, PlainFaceColour},
                           {FaceClass::Marked, MarkedFaceColour}};
    std::vector<gfx::Point> outline;
    for (const Pass& pass : passes) {
        gfx::SetColour(pass.colour);
        for (int f = 1; f <= faces; ++f)
            if (classes[f] == pass.what) DrawOutline(FaceTable[f - 1], outline);
    }

    // The crosses in one call: hundreds of them cost little more than
    // their pixels.
    gfx::SetColour(SelectedCrossColour);
    std::vector<gfx::Point> crosses;
    crosses.reserve(static_cast<size_t>(std::max<int>(Header.CoordCount, 0)));
    for (int p = 0; p < Header.CoordCount; ++p)
        if (Selected[p] != 0)
            crosses.push_back(ViewPoint(CoordToViewX(CurrentCoords[p].X), CoordToViewY(CurrentCoords[p].Y)));
    gfx::DrawLinesAt(2, kCross, static_cast<int>(crosses.size()), crosses.data());

    ShowMouse();
    SetFullViewport();
    FlushKeyboard();
}

void DrawXorQuad(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4, int32_t y4,
                 uint8_t colour) {
    const gfx::Point quad[5] = {ViewPoint(x1, y1), ViewPoint(x2, y2), ViewPoint(x3, y3), ViewPoint(x4, y4),
                                ViewPoint(x1, y1)};
    HideMouse();
    gfx::SetWriteMode(1);
    gfx::SetLineStyle(1, 0, 1);
    gfx::SetColour(colour);
    gfx::DrawPoly(5, quad);
    ShowMouse();
    gfx::SetWriteMode(0);
}
