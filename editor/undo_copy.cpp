// Undo by exchange, and the point copy from another frame.
#include "editor/undo_copy.h"

#include <algorithm>
#include <cstring>

#include "dialogs/message_box.h"
#include "document/anim_model.h"
#include "document/arrays.h"
#include "editor/edit_controls.h"
#include "editor/selection.h"
#include "editor/view_draw.h"

namespace {

// SwapUndo and UndoEdit walk CoordCount points in both arrays, so a loaded animation alone is not
// enough: both pointers must be set too.
bool HaveUndo() { return AnimLoaded && CurrentCoords != nullptr && UndoCoords != nullptr; }

}  // namespace

void SwapUndo() {
    if (!HaveUndo()) return;
    std::swap_ranges(CurrentCoords, CurrentCoords + Header.CoordCount, UndoCoords);
    DrawEditView();
}

// Looks for the first point whose X or Y differs, then leaves the exchange of the whole arrays and
// the redraw to SwapUndo; with no points the loop ends at once.
void UndoEdit() {
    if (!HaveUndo()) return;
    for (int p = 0; p < Header.CoordCount; ++p) {
        if (CurrentCoords[p].X != UndoCoords[p].X || CurrentCoords[p].Y != UndoCoords[p].Y) {
            SwapUndo();
            return;
        }
    }
}

void CopyPointsFromFrame() {
    if (!AnimLoaded) return;
    if (Header.FrameCount <= 1) {
        MessageBox(EditWindow, "You have only got one frame!", "_Continue", "");
        return;
    }
    if (!AnySelected()) {
        MessageBox(EditWindow, "But no points are selected!", "_Continue", "");
        return;
    }
    const int32_t n = EnterNumber(EditWindow, "Copy points from frame...", CurrentFrameNo, 1, Header.FrameCount);
    // This exit and the one for a missing frame come before SnapshotCoords, so that a copy that
    // changes nothing leaves the earlier edit undoable.
    if (n == CurrentFrameNo) return;
    const FrameNode* source = FrameAt(n);
    if (source == nullptr) return;
    SnapshotCoords();
    for (int p = 0; p < Header.CoordCount; ++p)
        if (Selected[p] != 0) CurrentCoords[p] = source->Coords[p];
    DrawEditView();
}
