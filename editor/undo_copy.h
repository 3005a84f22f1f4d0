// One level of undo, and copying the selected points' positions from
// another frame. The undo copy holds the points from before the last
// change (or, after an undo, what the undo took away), so undoing twice
// brings the change back.
#pragma once

// Exchanges the current frame's points with the undo copy, point by point:
// the frame keeps its own array, only the values move.
void SwapUndo();
// SwapUndo when the two differ; nothing at all (no redraw) when equal.
void UndoEdit();
// "COPY": the selected points take their positions in a frame the user
// names.
void CopyPointsFromFrame();
