// Small animations built in the document for the file, preview and shell
// tests.
#pragma once
#include <string>
#include <vector>

#include "document/anim_model.h"
#include "document/arrays.h"

struct FaceSpec {
    std::vector<Coord> points;   // in frame 1; later frames add (dx, dy) per frame
    uint8_t editorColor = 15;
    uint8_t color = 1;
    int16_t z = 0;
    uint8_t visible = 1;
};

// Root object plus one face per entry (all children of the root), `frames`
// frames; frame k (1-based) moves every point by (k - 1) * (dx, dy).
inline void BuildTestAnimation(const std::vector<FaceSpec>& specs, int frames = 1, int dx = 0,
                               int dy = 0, int steps = 8) {
    FreeAnimation();
    const int faces = 1 + static_cast<int>(specs.size());
    int coords = 0;
    for (const auto& s : specs) coords += static_cast<int>(s.points.size());
    NewAnimationHeader("TEST");
    Header.FaceCount = static_cast<int16_t>(faces);
    Header.CoordCount = static_cast<int16_t>(coords);
    Header.FrameCount = static_cast<int16_t>(frames);
    FaceTable = NewFaces(faces);
    FaceEntry& root = FaceTable[0];
    SetNameText(root.Name, "ROOT");
    root.IsObject = 1;
    root.FirstChild = specs.empty() ? 0 : 2;
    int first = 1;
    for (int i = 0; i < static_cast<int>(specs.size()); ++i) {
        FaceEntry& f = FaceTable[i + 1];
        SetNameText(f.Name, "FACE" + std::to_string(i + 1));
        f.IsObject = 0;
        f.Parent = 1;
        f.NextSibling = (i + 1 < static_cast<int>(specs.size())) ? static_cast<int16_t>(i + 3) : 0;
        f.Color = specs[i].color;
        f.EditorColor = specs[i].editorColor;
        f.FirstCoord = static_cast<int16_t>(first);
        f.NumCoords = static_cast<int16_t>(specs[i].points.size());
        first += f.NumCoords;
    }
    FrameNode* prev = nullptr;
    for (int k = 1; k <= frames; ++k) {
        FrameNode* node = NewFrameNode();
        node->Steps = static_cast<int16_t>(steps);
        node->Instances = NewInstances(faces);
        node->Coords = NewCoords(coords);
        node->Instances[0].Visible = 1;
        int p = 0;
        for (int i = 0; i < static_cast<int>(specs.size()); ++i) {
            node->Instances[i + 1].Visible = specs[i].visible;
            node->Instances[i + 1].Z = specs[i].z;
            for (const Coord& c : specs[i].points) {
                node->Coords[p].X = static_cast<int16_t>(c.X + (k - 1) * dx);
                node->Coords[p].Y = static_cast<int16_t>(c.Y + (k - 1) * dy);
                ++p;
            }
        }
        node->Prev = prev;
        if (prev) prev->Next = node; else FirstFrame = node;
        prev = node;
    }
    ActivateAnimation(false);
    AnimLoaded = true;
}

// The DOS path of a host path: drive C: is the host's root.
inline std::string HostToDos(const std::string& host) {
    std::string dos = "C:";
    for (char c : host) dos += (c == '/') ? '\\' : c;
    return dos;
}

inline std::vector<FaceSpec> OneTriangle() {
    return {FaceSpec{{{0, 0}, {10, 0}, {0, 10}}, 15, 1, 0, 1}};
}
