// Animations with a tree of objects and faces, built directly in the
// document for the object-list and property-dialog tests.
#pragma once
#include <string>
#include <vector>

#include "document/anim_model.h"
#include "document/arrays.h"

namespace treetest {

// One face-table entry: faces get `points` points (a small square-ish run
// around (10 * index, 0)); objects none. Children of one parent are linked
// in table order.
struct EntrySpec {
    std::string name;
    bool object;
    int16_t parent;   // 0 only for entry 1
    int16_t points = 0;
};

inline void BuildTree(const std::vector<EntrySpec>& specs, int frames = 1) {
    FreeAnimation();
    const int faces = static_cast<int>(specs.size());
    int coords = 0;
    for (const EntrySpec& s : specs) coords += s.object ? 0 : s.points;
    NewAnimationHeader("TREE");
    Header.FaceCount = static_cast<int16_t>(faces);
    Header.CoordCount = static_cast<int16_t>(coords);
    Header.FrameCount = static_cast<int16_t>(frames);
    FaceTable = NewFaces(faces);
    int next = 1;
    for (int i = 0; i < faces; ++i) {
        FaceEntry& e = FaceTable[i];
        SetNameText(e.Name, specs[i].name);
        e.IsObject = specs[i].object ? 1 : 0;
        e.Parent = specs[i].parent;
        e.Color = 1;
        e.EditorColor = 1;
        if (!specs[i].object) {
            e.FirstCoord = static_cast<int16_t>(next);
            e.NumCoords = specs[i].points;
            next += specs[i].points;
        }
    }
    // Link each entry to its parent's child chain, in table order.
    for (int i = 1; i < faces; ++i) {
        const int parent = specs[i].parent;
        if (parent < 1) continue;
        int16_t* link = &FaceTable[parent - 1].FirstChild;
        while (*link != 0) link = &FaceTable[*link - 1].NextSibling;
        *link = static_cast<int16_t>(i + 1);
    }
    FrameNode* prev = nullptr;
    for (int k = 1; k <= frames; ++k) {
        FrameNode* node = NewFrameNode();
        node->Steps = 8;
        node->Instances = NewInstances(faces);
        node->Coords = NewCoords(coords);
        for (int i = 0; i < faces; ++i) node->Instances[i].Visible = specs[i].object ? 0 : 1;
        for (int p = 0; p < coords; ++p) node->Coords[p] = {static_cast<int16_t>(p * 3), static_cast<int16_t>(k)};
        node->Prev = prev;
        if (prev) prev->Next = node; else FirstFrame = node;
        prev = node;
    }
    ActivateAnimation(false);
    AnimLoaded = true;
}

// Indexes (from 1) of the selected points.
inline std::vector<int> SelectedPoints() {
    std::vector<int> out;
    for (int p = 0; p < Header.CoordCount; ++p)
        if (Selected[p]) out.push_back(p + 1);
    return out;
}

inline void SelectPoints(const std::vector<int>& points) {
    for (int p = 0; p < Header.CoordCount; ++p) Selected[p] = 0;
    for (int p : points) Selected[p - 1] = 1;
}

}  // namespace treetest
