// Moving to another frame from inside the editor. The selection stays (it
// belongs to the points); the undo copy becomes the new frame's points, so
// an edit cannot be undone once the frame was changed.
#pragma once

// "+" / "-": one frame on / back; nothing at all at the end / at frame 1.
void NextEditFrame();
void PrevEditFrame();
// The frame numbered CurrentFrameNo becomes current (after "ANIM POS" set
// the number).
void GoToEditFrame();
