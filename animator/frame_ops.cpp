// kinora's frame operations: adding (with morphing), deleting and copying
// frames of the loaded animation.
#include "animator/frame_ops.h"

#include <string>

#include "dialogs/message_box.h"
#include "document/anim_model.h"
#include "document/arrays.h"
#include "document/memory_estimate.h"
#include "platform/heap.h"

FrameOpResult AddFrame(Window* owner) {
    if (!AnimLoaded) return FrameOpResult::Nothing;
    if (Header.FrameCount >= MaxFrames) {
        MessageBox(owner, "ERROR:\nCannot handle more frames", "_Sorry man", "");
        return FrameOpResult::Nothing;
    }
    const int coords = Header.CoordCount;
    const int faces = Header.FaceCount;
    // Free memory is counted without the room the refusal itself takes on
    // the screen: a refusal too big to be shown would end the program, and
    // the unsaved animation with it, instead of asking the user to save.
    const std::string lowMemory = "ERROR: Low on memory...\nPlease save animation and close program!";
    const int64_t available = int64_t(pc::MemAvail()) - int64_t(MessageBoxMemory(lowMemory));
    if (available < int64_t(AddFrameEstimate(faces, coords))) {
        MessageBox(owner, lowMemory, " _Damn ", "");
        return FrameOpResult::Nothing;
    }
    FrameNode* cur = CurrentFrame;
    FrameNode* node = NewFrameNode();
    node->Coords = NewCoords(coords);
    CopyCoords(CurrentCoords, node->Coords, coords);
    node->Instances = NewInstances(faces);
    CopyInstances(cur->Instances, node->Instances, faces);
    node->Steps = cur->Steps;

    node->Prev = cur;
    node->Next = cur->Next;
    if (cur->Next != nullptr) cur->Next->Prev = node;
    cur->Next = node;

    FrameNode* following = node->Next;
    if (following != nullptr &&
        MessageBox(owner, "Shall I morph to next animation?", "_Yes", "_No")) {
        for (int j = 0; j < coords; ++j) {
            // Integer division truncates toward zero, as the midpoint should.
            node->Coords[j].X = static_cast<int16_t>((cur->Coords[j].X + following->Coords[j].X) / 2);
            node->Coords[j].Y = static_cast<int16_t>((cur->Coords[j].Y + following->Coords[j].Y) / 2);
        }
    }
    if (PlayEnd >= CurrentFrameNo) ++PlayEnd;
    ++Header.FrameCount;
    SnapshotFrame();
    // The current frame is the same frame with the same number.
    return FrameOpResult::FrameInfo;
}

FrameOpResult DeleteFrame(Window* owner) {
    if (!AnimLoaded) return FrameOpResult::Nothing;
    if (Header.FrameCount == 1) {
        MessageBox(owner, "You cannot delete this, your only, frame!", "_Continue", "");
        return FrameOpResult::Nothing;
    }
    if (!MessageBox(owner, "Are you sure you wish\nto delete this frame?", "_Yes", "_No")) {
        return FrameOpResult::Nothing;
    }

    FrameNode* gone = CurrentFrame;
    if (gone->Next == nullptr) {
        --CurrentFrameNo;
        CurrentFrame = gone->Prev;
        CurrentFrame->Next = nullptr;
    } else {
        CurrentFrame = gone->Next;
        if (gone->Prev == nullptr) {
            FirstFrame = gone->Next;
            FirstFrame->Prev = nullptr;
        } else {
            gone->Prev->Next = gone->Next;
            gone->Next->Prev = gone->Prev;
        }
    }
    FreeInstances(gone->Instances, Header.FaceCount);
    FreeCoords(gone->Coords, Header.CoordCount);
    FreeFrameNode(gone);

    --Header.FrameCount;
    if (PlayStart > Header.FrameCount) PlayStart = Header.FrameCount;
    if (PlayEnd > Header.FrameCount) PlayEnd = Header.FrameCount;
    if (PlayEnd < PlayStart) PlayEnd = PlayStart;
    SnapshotFrame();
    return FrameOpResult::FrameInfoAndPreview;
}

FrameOpResult CopyFromFrame(Window* owner) {
    if (!AnimLoaded) return FrameOpResult::Nothing;
    if (Header.CoordCount <= 0) return FrameOpResult::Nothing;
    if (Header.FrameCount <= 1) {
        MessageBox(owner, "You have only got one frame!", "_Continue", "");
        return FrameOpResult::Nothing;
    }
    const int n = EnterNumber(owner, "Copy from frame...", CurrentFrameNo, 1, Header.FrameCount);
    if (n == CurrentFrameNo) return FrameOpResult::Nothing;
    FrameNode* source = FrameAt(n);
    if (source == nullptr) return FrameOpResult::Nothing;
    // The points before the copy become the undo state, so that the
    // editor's undo takes back the copy and never an older edit.
    SnapshotCoords();
    CopyCoords(source->Coords, CurrentFrame->Coords, Header.CoordCount);
    return FrameOpResult::Preview;
}
