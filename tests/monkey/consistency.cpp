// The consistency checks of random-input runs. They only read: a check
// that broke something would hide the fault it looks for.
#include "monkey/consistency.h"

#include <cstring>
#include <set>
#include <string>

#include "builder/object_tree.h"
#include "document/anim_model.h"
#include "gui/screen.h"
#include "gui/window.h"
#include "platform/heap.h"
#include "replay/playback.h"

namespace monkey {

namespace {

// The wide parameter takes both the signed counts and the unsigned 32-bit byte counts without
// loss.
std::string Num(long long n) { return std::to_string(n); }

// The points and instances of the arrays, in bytes as the heap counts them.
uint32_t Bytes(int n, uint32_t size) { return n > 0 ? uint32_t(n) * size : 0; }

}  // namespace

// The first fault found is returned, and the order matters: the counts are checked before they
// serve as loop bounds, and the pointers before they are followed. The other two checks index the
// same tables by these counts, so they can rely on their data only after this one has returned an
// empty text.
std::string CheckDocument() {
    if (!AnimLoaded) {
        if (FirstFrame || CurrentFrame || FaceTable || UndoCoords || Selected || CurrentCoords || WorkFaceTable)
            return "no animation loaded, but its references are not all nil";
        for (int i = 1; i <= 6; ++i)
            if (StoredSelection[i]) return "no animation loaded, but stored selection " + Num(i) + " is held";
        return "";
    }
    const int frames = Header.FrameCount, faces = Header.FaceCount, coords = Header.CoordCount;
    if (frames < 1 || frames > MaxFrames) return "frame count " + Num(frames) + " out of 1.." + Num(MaxFrames);
    if (faces < 1 || faces > MaxFaces) return "face count " + Num(faces) + " out of 1.." + Num(MaxFaces);
    if (coords < 0 || coords > MaxCoords) return "point count " + Num(coords) + " out of 0.." + Num(MaxCoords);
    if (FaceTable == nullptr || WorkFaceTable != FaceTable) return "the face table or its working reference is lost";
    if (FirstFrame == nullptr || FirstFrame->Prev != nullptr) return "the first frame is missing or has a predecessor";

    // The list, walked no further than one node beyond the count.
    int n = 0;
    // Position of the current frame in the list, counted from 1; 0 means that it was not met.
    int currentAt = 0;
    // The bound keeps the walk finite even if the links form a ring: with 3 frames in the header
    // it stops at n = 4, which the comparison below reports as a wrong count.
    for (const FrameNode* node = FirstFrame; node != nullptr && n <= frames; node = node->Next) {
        ++n;
        if (node == CurrentFrame) currentAt = n;
        // The first frame's back link was checked above, so testing each successor's here covers
        // the whole list.
        if (node->Next != nullptr && node->Next->Prev != node) return "frame " + Num(n) + ": the next frame's back link is wrong";
        if (node->Instances == nullptr || node->Coords == nullptr) return "frame " + Num(n) + " lacks its arrays";
        if (node->HeapToken == nullptr) return "frame " + Num(n) + " holds no heap bytes";
    }
    if (n != frames) return "the list holds " + std::string(n > frames ? "more than " : "") + Num(n) + " frames, the header says " + Num(frames);
    if (CurrentFrameNo < 1 || CurrentFrameNo > frames) return "current frame number " + Num(CurrentFrameNo) + " out of 1.." + Num(frames);
    if (currentAt != CurrentFrameNo)
        return "current frame number " + Num(CurrentFrameNo) + ", but the current frame is " +
               (currentAt == 0 ? std::string("not in the list") : "frame " + Num(currentAt));
    // CurrentFrame can be followed here: its position matched a number of at least 1, so it was
    // met in the list and is not null.
    if (CurrentCoords != CurrentFrame->Coords) return "the working points are not the current frame's";
    if (!(1 <= PlayStart && PlayStart <= PlayEnd && PlayEnd <= frames))
        return "play range " + Num(PlayStart) + ".." + Num(PlayEnd) + " with " + Num(frames) + " frames";
    if (UndoCoords == nullptr || Selected == nullptr) return "the undo points or the selection are missing";
    for (int i = 1; i <= 6; ++i)
        if (StoredSelection[i] == nullptr) return "stored selection " + Num(i) + " is missing";

    for (int i = 1; i <= faces; ++i) {
        const FaceEntry& e = FaceTable[i - 1];
        // Links are entry numbers counted from 1, and 0 stands for no link, which is why 0 passes
        // while the table itself is indexed with i - 1.
        for (int link : {int(e.Parent), int(e.NextSibling), int(e.FirstChild)})
            if (link < 0 || link > faces) return "entry " + Num(i) + " links to " + Num(link);
        // Only faces that have points own a run in the point array; for the rest FirstCoord is not
        // looked at.
        if (e.IsObject != 0 || e.NumCoords == 0) continue;
        if (e.NumCoords < 0 || e.NumCoords > MaxFacePoints) return "face " + Num(i) + " has " + Num(e.NumCoords) + " points";
        // Runs count from 1 and include both ends: 4 points from 5 on cover 5 to 8, which fits 8
        // points but not 7.
        if (e.FirstCoord < 1 || e.FirstCoord + e.NumCoords - 1 > coords)
            return "face " + Num(i) + ": points " + Num(e.FirstCoord) + ".." + Num(e.FirstCoord + e.NumCoords - 1) +
                   " beyond the " + Num(coords) + " points";
    }
    return "";
}

// Adds up what each owner should hold and compares it with the heap's own count. The match must be
// exact, so a block kept too long and one freed too early both show. The message gives the parts
// separately to tell which owner to look at.
std::string CheckHeap() {
    // A playback holds its buffers only while it runs.
    if (PointBuffer != nullptr || MorphTable != nullptr || DrawListTable != nullptr)
        return "playback buffers are held outside a playback";
    uint32_t expected = 0;
    if (AnimLoaded) {
        const int frames = Header.FrameCount, faces = Header.FaceCount, coords = Header.CoordCount;
        expected += Bytes(faces, sizeof(FaceEntry));
        // Every frame has its node, one instance per face entry and its own copy of all the
        // points.
        expected += uint32_t(frames) * (kFrameNodeSize + Bytes(faces, sizeof(InstanceEntry)) + Bytes(coords, sizeof(Coord)));
        expected += Bytes(coords, sizeof(Coord));  // the undo points
        // One byte per point in each of the seven arrays; with 8 points that makes 56 bytes.
        expected += 7 * Bytes(coords, 1);           // the selection and the six stored ones
    }
    uint32_t windows = 0;
    if (Gui != nullptr) {
        // The limit of 64 windows ends the walk if the stack's links ever form a ring.
        int depth = 0;
        for (const Window* w = Gui->topWindow; w != nullptr && depth < 64; w = w->previous, ++depth)
            if (w->savedImage != nullptr) windows += w->savedSize;
    }
    const uint32_t tree = uint32_t(CountObjectNodes()) * sizeof(ObjectNode);
    const uint32_t used = pc::HeapUsed();
    if (used != expected + windows + tree)
        return "the heap holds " + Num(used) + " bytes; the document takes " + Num(expected) + ", the windows " +
               Num(windows) + ", the object tree " + Num(tree);
    return "";
}

// Follows FaceTable and FirstFrame without testing them, so it belongs after a CheckDocument that
// found nothing.
std::string CheckObjectTree() {
    if (!AnimLoaded) return "";
    const int faces = Header.FaceCount;
    if (ObjectTree == nullptr) return "an animation is loaded but there is no object tree";
    if (CountObjectNodes() != faces) return Num(CountObjectNodes()) + " tree nodes for " + Num(faces) + " entries";
    std::set<int> seen;
    // Turns a node pointer into the table's form of a link, where 0 means none.
    auto index = [](const ObjectNode* node) { return node == nullptr ? 0 : int(node->Index); };
    for (const ObjectNode* node = ObjectTree; node != nullptr; node = node->Next) {
        const int i = node->Index;
        // Refusing an index met before does two jobs: no two nodes can stand for the same entry,
        // and a ring in the Next links ends the loop with a message.
        if (i < 1 || i > faces || !seen.insert(i).second) return "a tree node has index " + Num(i);
        const FaceEntry& e = FaceTable[i - 1];
        const std::string at = "entry " + Num(i) + " (" + NameText(e.Name) + "): ";
        // The whole field is compared byte by byte, so names can differ here although their
        // printed texts look the same.
        if (std::memcmp(&node->Entry.Name, &e.Name, sizeof e.Name) != 0) return at + "the tree names it " + NameText(node->Entry.Name);
        if (node->Entry.IsObject != e.IsObject || node->Entry.Color != e.Color || node->Entry.EditorColor != e.EditorColor)
            return at + "kind or colours differ from the tree's";
        if (index(node->FirstChild) != e.FirstChild || index(node->NextSibling) != e.NextSibling)
            return at + "child or sibling link differs from the tree's";
        // The parent is compared only where the node has one; a node without a parent is passed
        // over.
        if (node->Parent != nullptr && index(node->Parent) != e.Parent) return at + "parent differs from the tree's";
        // The tree holds a single depth and visibility per node, and these are matched against the
        // first frame, as are the points below, whichever frame is current.
        const InstanceEntry& inst = FirstFrame->Instances[i - 1];
        if (node->Z != inst.Z || node->Visible != inst.Visible) return at + "depth or visibility differs from the tree's";
        if (e.IsObject != 0) continue;
        if (node->Entry.NumCoords != e.NumCoords || node->Entry.FirstCoord != e.FirstCoord)
            return at + "point run differs from the tree's";
        // An empty face is left out before the subtraction, since its FirstCoord need not name a
        // valid point.
        if (e.NumCoords > 0 &&
            std::memcmp(node->Points, FirstFrame->Coords + (e.FirstCoord - 1), size_t(e.NumCoords) * sizeof(Coord)) != 0)
            return at + "points differ from the tree's";
    }
    return "";
}

}  // namespace monkey
