// Animations with a tree of objects and faces for the object-list and
// property-dialog tests, put into the document by the shared builder, and
// the point selection as lists of point numbers.
#pragma once
#include <string>
#include <vector>

#include "support/test_animation.h"

namespace treetest {

// One face-table entry: a face of `points` points or an object, under the
// entry numbered `parent` (0 only for entry 1, the root).
struct EntrySpec {
    std::string name;
    bool object;
    int16_t parent;
    int16_t points = 0;
};

// Entry 1 of the specs must be the root; the rest become its descendants,
// children linked in table order, in `frames` frames of 8 steps.
inline void BuildTree(const std::vector<EntrySpec>& specs, int frames = 1) {
    AnimDef def;
    def.title = "TREE";
    for (size_t i = 1; i < specs.size(); ++i) {
        const EntrySpec& s = specs[i];
        def.faces.push_back(FaceDef{s.object ? int16_t(0) : s.points, 1, 1, s.object});
        def.places.push_back(EntryPlace{s.parent, s.name});
    }
    def.frames.assign(frames, FrameDef{});
    LoadTestAnimation(def);
    SetNameText(FaceTable[0].Name, specs[0].name);
}

// Numbers (from 1) of the selected points.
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
