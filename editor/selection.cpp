// Selecting points by face, all, none and stored; nearest points; bounds.
#include "editor/selection.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "document/anim_model.h"
#include "document/arrays.h"
#include "gui/vga_helpers.h"
#include "editor/drag_input.h"
#include "editor/face_runs.h"
#include "editor/view_draw.h"
#include "editor/view_state.h"
#include "gui/screen.h"

namespace {

bool HavePoints() { return AnimLoaded && Header.CoordCount > 0 && Selected != nullptr && CurrentCoords != nullptr; }

void SetAll(uint8_t value) { std::fill(Selected, Selected + Header.CoordCount, value); }

}  // namespace

// Integer halving turns shift 1 into 0 and shifts 2 and 3 into 1, so a radius of 10 stays 10
// unzoomed and becomes 20 at either zoom.
int32_t PickRadius(int32_t unzoomed) { return unzoomed << (ZoomShift / 2); }

bool AnySelected() {
    if (!HavePoints()) return false;
    return std::any_of(Selected, Selected + Header.CoordCount, [](uint8_t s) { return s != 0; });
}

void SelectAll() {
    if (!HavePoints()) return;
    SetAll(1);
    DrawEditView();
}

void SelectNone() {
    if (!AnySelected()) return;
    SetAll(0);
    DrawEditView();
}

int16_t NearestPointWithin(int32_t px, int32_t py, int32_t radius, bool selectedOnly) {
    if (!HavePoints()) return 0;
    int16_t best = 0;
    // Squares of distances up to twice 2^20 pixels: 64 bits.
    int64_t bestDistance = std::numeric_limits<int64_t>::max();
    for (int p = 1; p <= Header.CoordCount; ++p) {
        if (selectedOnly && Selected[p - 1] == 0) continue;
        const Coord& c = CurrentCoords[p - 1];
        const int64_t dx = int64_t(CoordToViewX(c.X)) - px;
        // CoordToViewY counts rows from the top of the view while py is a screen row, hence
        // PreviewTop.
        const int64_t dy = int64_t(CoordToViewY(c.Y)) + PreviewTop - py;
        const int64_t d = dx * dx + dy * dy;
        if (d < bestDistance) {
            bestDistance = d;
            best = static_cast<int16_t>(p);
        }
    }
    // Squares are compared, so no root is needed, and the rim counts as inside: with radius 3 a
    // squared distance of 9 is taken, 10 is not. With no candidate the distance is still the
    // maximum and the result is 0.
    return bestDistance <= int64_t(radius) * radius ? best : 0;
}

int16_t NearestPoint(int32_t px, int32_t py) { return NearestPointWithin(px, py, PickRadius(FacePickRadius), false); }

void ToggleFaceSelection() {
    if (!HavePoints()) return;
    const int16_t p = NearestPoint(MouseX, MouseY);
    if (p == 0) return;
    const int16_t f = OwnerFace(p);
    if (f == 0) return;
    const FaceEntry& face = FaceTable[f - 1];
    // FirstCoord is 1-based: 5 with 4 points covers indexes 4 to 7, and last stands at 8, one past
    // the run. OwnerFace only returns fitting runs, so the range stays within the points.
    uint8_t* first = Selected + face.FirstCoord - 1;
    uint8_t* last = first + face.NumCoords;
    const bool allSelected = std::all_of(first, last, [](uint8_t s) { return s != 0; });
    std::fill(first, last, allSelected ? 0 : 1);
    DrawEditView();
    // The query clears the count, so a press made up to here cannot end a later DragPoint.
    PrimaryPresses();
}

void RecallSelection(int k) {
    if (!AnimLoaded || k < 1 || k > 6 || !StoredSelectionSet[k] || StoredSelection[k] == nullptr) return;
    CopyBytes(StoredSelection[k], Selected, Header.CoordCount);
    DrawEditView();
}

SelectionBox SelectionBounds() {
    // Starts inside out, so the first selected point replaces all four bounds. With nothing
    // selected the box is returned that way, with each minimum above its maximum.
    SelectionBox box{std::numeric_limits<int16_t>::max(), std::numeric_limits<int16_t>::max(),
                     std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::min()};
    if (HavePoints()) {
        for (int p = 0; p < Header.CoordCount; ++p) {
            if (Selected[p] == 0) continue;
            const Coord& c = CurrentCoords[p];
            box.minX = std::min<int32_t>(box.minX, c.X);
            box.minY = std::min<int32_t>(box.minY, c.Y);
            box.maxX = std::max<int32_t>(box.maxX, c.X);
            box.maxY = std::max<int32_t>(box.maxY, c.Y);
        }
    }
    // Only an exact zero is widened: a lone point at X 100 gives 95 to 105, while a width of 1
    // stays 1.
    if (box.minX == box.maxX) {
        box.minX -= 5;
        box.maxX += 5;
    }
    if (box.minY == box.maxY) {
        box.minY -= 4;
        box.maxY += 4;
    }
    return box;
}
