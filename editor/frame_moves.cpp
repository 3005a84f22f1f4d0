// Frame changes inside the editor.
#include "editor/frame_moves.h"

#include "document/anim_model.h"
#include "document/arrays.h"
#include "editor/view_draw.h"

namespace {

// Runs after CurrentFrame is set, so that the undo copy holds the new frame's points and not those
// of the frame just left.
void ShowNewFrame() {
    SnapshotFrame();
    DrawEditView();
}

}  // namespace

void NextEditFrame() {
    if (!AnimLoaded || CurrentFrameNo >= Header.FrameCount || CurrentFrame->Next == nullptr) return;
    // Pointer and number move together, so that CurrentFrame stays the node CurrentFrameNo counts
    // to.
    CurrentFrame = CurrentFrame->Next;
    ++CurrentFrameNo;
    ShowNewFrame();
}

void PrevEditFrame() {
    if (!AnimLoaded || CurrentFrameNo <= 1 || CurrentFrame->Prev == nullptr) return;
    CurrentFrame = CurrentFrame->Prev;
    --CurrentFrameNo;
    ShowNewFrame();
}

void GoToEditFrame() {
    if (!AnimLoaded) return;
    FrameNode* frame = FrameAt(CurrentFrameNo);
    if (frame == nullptr) return;
    CurrentFrame = frame;
    ShowNewFrame();
}
