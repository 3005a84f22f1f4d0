// The object tree and the conversions between it and the document.
//
// Walks along the tree links are bounded by the number of nodes, so even a
// tree that broke the one-tree rule could not make them loop or write
// beyond the face table.
#include "builder/object_tree.h"

#include <cstring>
#include <vector>

#include "document/anim_model.h"
#include "document/arrays.h"
#include "platform/heap.h"

ObjectNode* ObjectTree = nullptr;

namespace {

// The numbering of BuildAnimation: a whole sibling chain before the
// children of any of its members, the children of a later sibling before
// those of an earlier one.
struct Numbering {
    FaceEntry* table;
    int count;    // entries in the table
    int running;  // the last index given
};

void Number(Numbering& n, ObjectNode* node, ObjectNode* parent) {
    const int i = n.running;
    FaceEntry& entry = n.table[i - 1];
    entry.Name = node->Entry.Name;
    entry.IsObject = node->Entry.IsObject;
    entry.Color = node->Entry.Color;
    entry.EditorColor = node->Entry.EditorColor;
    entry.NumCoords = node->Entry.NumCoords;
    node->Index = static_cast<int16_t>(i);
    // The structural parent: after a load the tree's own Parent links are
    // those of the file, which need not agree with its child links.
    node->Parent = parent;
    if (node->NextSibling != nullptr && n.running < n.count) {
        entry.NextSibling = static_cast<int16_t>(n.running + 1);
        n.table[n.running].Parent = entry.Parent;
        ++n.running;
        Number(n, node->NextSibling, parent);
    }
    if (node->FirstChild != nullptr && n.running < n.count) {
        entry.FirstChild = static_cast<int16_t>(n.running + 1);
        n.table[n.running].Parent = static_cast<int16_t>(i);
        ++n.running;
        Number(n, node->FirstChild, node);
    }
}

void FreeSubtreeBounded(ObjectNode* node, int& budget) {
    if (node == nullptr || budget <= 0) return;
    --budget;
    FreeSubtreeBounded(node->FirstChild, budget);
    FreeSubtreeBounded(node->NextSibling, budget);
    // Unlinked from the list before it goes; a node no longer in the list
    // was released already and is left alone.
    if (ObjectTree == node) {
        ObjectTree = node->Next;
    } else {
        ObjectNode* prev = ObjectTree;
        while (prev != nullptr && prev->Next != node) prev = prev->Next;
        if (prev == nullptr) return;
        prev->Next = node->Next;
    }
    ReleaseObjectNode(node);
}

}  // namespace

void InitObjectTree() { FreeObjectTree(); }

ObjectNode* NewObjectNode() { return static_cast<ObjectNode*>(pc::HeapAlloc(sizeof(ObjectNode))); }

void ReleaseObjectNode(ObjectNode* node) { pc::HeapFree(node, sizeof(ObjectNode)); }

ObjectNode* FindObject(int16_t index) {
    for (ObjectNode* node = ObjectTree; node != nullptr; node = node->Next)
        if (node->Index == index) return node;
    return nullptr;
}

ObjectNode* ObjectAt(int16_t n) {
    if (n <= 0 || !AnimLoaded) return nullptr;
    ObjectNode* node = ObjectTree;
    while (node != nullptr && --n > 0) node = node->Next;
    return node;
}

bool NameInUse(const std::string& name) {
    for (ObjectNode* node = ObjectTree; node != nullptr; node = node->Next)
        if (NameText(node->Entry.Name) == name) return true;
    return false;
}

int CountObjectNodes() {
    int count = 0;
    for (ObjectNode* node = ObjectTree; node != nullptr; node = node->Next) ++count;
    return count;
}

void FreeObjectTree() {
    while (ObjectTree != nullptr) {
        ObjectNode* next = ObjectTree->Next;
        ReleaseObjectNode(ObjectTree);
        ObjectTree = next;
    }
}

void FreeSubtree(ObjectNode* node) {
    int budget = CountObjectNodes();
    FreeSubtreeBounded(node, budget);
}

void BuildAnimation() {
    if (ObjectTree == nullptr) return;
    FreeAnimation();

    int faces = 0;
    int coords = 0;
    for (ObjectNode* node = ObjectTree; node != nullptr; node = node->Next) {
        ++faces;
        if (node->Entry.IsObject == 0) coords += node->Entry.NumCoords;
        node->Index = 0;  // a node the numbering misses takes no entry
    }
    Header.FaceCount = static_cast<int16_t>(faces);
    Header.CoordCount = static_cast<int16_t>(coords);
    FaceTable = NewFaces(faces);  // zeroed: every link 0
    Numbering numbering{FaceTable, faces, 1};
    Number(numbering, ObjectTree, nullptr);

    FrameNode* frame = NewFrameNode();
    frame->Steps = 8;
    frame->Instances = NewInstances(faces);
    frame->Coords = NewCoords(coords);
    Header.FrameCount = 1;
    FirstFrame = frame;

    int k = 1;
    for (ObjectNode* node = ObjectTree; node != nullptr; node = node->Next) {
        if (node->Index < 1 || node->Index > faces) continue;
        frame->Instances[node->Index - 1] = InstanceEntry{node->Visible, node->Z};
        FaceEntry& entry = FaceTable[node->Index - 1];
        if (entry.IsObject != 0) {
            entry.FirstCoord = 0;
            node->Entry.FirstCoord = 0;
            continue;
        }
        // The newest nodes stand first in the list, so the newest face
        // gets the lowest point numbers.
        entry.FirstCoord = static_cast<int16_t>(k);
        node->Entry.FirstCoord = static_cast<int16_t>(k);
        CopyCoords(node->Points, frame->Coords + (k - 1), node->Entry.NumCoords);
        k += node->Entry.NumCoords;
    }
    // Activation points the working face-table reference at the new table.
    ActivateAnimation(false);
    AnimLoaded = true;
}

void BuildObjectTree() {
    if (!AnimLoaded || FaceTable == nullptr || FirstFrame == nullptr) return;
    FreeObjectTree();
    const int faces = Header.FaceCount;
    ObjectNode* last = nullptr;
    for (int i = 1; i <= faces; ++i) {
        ObjectNode* node = NewObjectNode();
        node->Index = static_cast<int16_t>(i);
        node->Entry = FaceTable[i - 1];
        if (node->Entry.IsObject == 0) {
            int n = node->Entry.NumCoords;
            if (n > MaxFacePoints) n = MaxFacePoints;
            if (n < 0) n = 0;
            node->Entry.NumCoords = static_cast<int16_t>(n);
            if (n > 0) CopyCoords(FirstFrame->Coords + (node->Entry.FirstCoord - 1), node->Points, n);
        } else {
            // Objects hold no points, whatever the file said.
            node->Entry.NumCoords = 0;
        }
        node->Z = FirstFrame->Instances[i - 1].Z;
        node->Visible = FirstFrame->Instances[i - 1].Visible;
        if (last != nullptr) last->Next = node;
        else ObjectTree = node;
        last = node;
    }
    int i = 1;
    for (ObjectNode* node = ObjectTree; node != nullptr; node = node->Next, ++i) {
        const FaceEntry& entry = FaceTable[i - 1];
        node->Parent = ObjectAt(entry.Parent);
        node->NextSibling = ObjectAt(entry.NextSibling);
        node->FirstChild = ObjectAt(entry.FirstChild);
    }
}

bool FaceTableIsOneTree(const FaceEntry* table, int faces) {
    if (table == nullptr || faces < 1) return false;
    // The lists walk down from the root and through its children only: a
    // sibling of the root, or anything hung below a face, would be drawn
    // and saved but never listed, so it could never be picked or deleted.
    if (table[0].NextSibling != 0) return false;
    std::vector<uint8_t> reached(faces + 1, 0);
    std::vector<int> pending = {1};
    reached[1] = 1;
    while (!pending.empty()) {
        const int i = pending.back();
        pending.pop_back();
        const FaceEntry& entry = table[i - 1];
        if (entry.IsObject == 0 && entry.FirstChild != 0) return false;
        for (int next : {int(entry.FirstChild), int(entry.NextSibling)}) {
            if (next == 0) continue;
            if (next < 1 || next > faces || reached[next]) return false;
            reached[next] = 1;
            pending.push_back(next);
        }
    }
    for (int i = 1; i <= faces; ++i)
        if (!reached[i]) return false;
    return true;
}

bool FaceTableIsOneTree() { return AnimLoaded && FaceTableIsOneTree(FaceTable, Header.FaceCount); }

BuilderRefusal BuilderRefuses(int frameCount, const FaceEntry* table, int faceCount) {
    if (frameCount != 1) return BuilderRefusal::NotOneFrame;
    if (!FaceTableIsOneTree(table, faceCount)) return BuilderRefusal::NotOneTree;
    return BuilderRefusal::None;
}
