// Small animations put straight into the document, laid out as the loader
// leaves them: the root object as entry 1, every further entry a child of
// the root (or of the entry given as its parent), children linked in table
// order, each face owning the next run of points, and the frames linked
// from FirstFrame. A test states the faces, points and frames it needs;
// everything else takes the values of a new animation.
// Copies of frames and of the whole document, to compare with later.
#pragma once
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "document/anim_model.h"
#include "document/arrays.h"

// An entry of the face table after the root.
struct FaceDef {
    int16_t numPoints = 0;  // its run of points
    uint8_t color = 1;      // playback colour
    uint8_t editorColor = 15;
    bool object = false;  // an object: no points, never drawn
};

// Where an entry after the root hangs and what it is called.
struct EntryPlace {
    int16_t parent = 1;               // entry number of the parent, an earlier entry
    std::optional<std::string> name;  // unset: FACEn or OBJn, n its entry number
};

struct FrameDef {
    int16_t steps = 8;
    // The frame's points, CoordCount of them; missing ones are (0, 0).
    std::vector<Coord> coords;
    // One per entry after the root; missing ones are visible at Z 0.
    std::vector<InstanceEntry> instances;
};

struct AnimDef {
    std::string title = "TEST";
    std::optional<int16_t> rate;  // unset: a new header's rate
    std::vector<FaceDef> faces;
    std::vector<FrameDef> frames{FrameDef{}};
    // One per entry after the root; missing ones: a child of the root.
    std::vector<EntryPlace> places;
};

// The animation in the document, not activated and not marked loaded (as
// between reading a file and activating it). Whatever was loaded before
// is released first.
inline void PutAnimation(const AnimDef& def) {
    FreeAnimation();
    const int faces = 1 + static_cast<int>(def.faces.size());
    int coords = 0;
    for (const FaceDef& f : def.faces) coords += f.numPoints;
    NewAnimationHeader(def.title);
    if (def.rate) Header.Rate = *def.rate;
    Header.FaceCount = static_cast<int16_t>(faces);
    Header.CoordCount = static_cast<int16_t>(coords);
    Header.FrameCount = static_cast<int16_t>(def.frames.size());

    FaceTable = NewFaces(faces);
    FaceEntry& root = FaceTable[0];
    SetNameText(root.Name, "ROOT");
    root.IsObject = 1;
    int first = 1;
    for (size_t i = 0; i < def.faces.size(); ++i) {
        const FaceDef& d = def.faces[i];
        const EntryPlace place = i < def.places.size() ? def.places[i] : EntryPlace{};
        FaceEntry& e = FaceTable[i + 1];
        const std::string name = (d.object ? "OBJ" : "FACE") + std::to_string(i + 2);
        SetNameText(e.Name, place.name.value_or(name));
        e.IsObject = d.object ? 1 : 0;
        e.Parent = place.parent;
        e.Color = d.color;
        e.EditorColor = d.editorColor;
        e.FirstCoord = static_cast<int16_t>(d.object ? 0 : first);
        e.NumCoords = d.numPoints;
        first += d.numPoints;
        // The last child of its parent so far.
        int16_t* link = &FaceTable[place.parent - 1].FirstChild;
        while (*link != 0) link = &FaceTable[*link - 1].NextSibling;
        *link = static_cast<int16_t>(i + 2);
    }

    FrameNode* prev = nullptr;
    for (const FrameDef& fd : def.frames) {
        FrameNode* node = NewFrameNode();
        node->Steps = fd.steps;
        node->Instances = NewInstances(faces);
        node->Coords = NewCoords(coords);
        node->Instances[0].Visible = 1;
        for (int i = 1; i < faces; ++i) {
            const size_t k = static_cast<size_t>(i - 1);
            node->Instances[i] = k < fd.instances.size() ? fd.instances[k] : InstanceEntry{1, 0};
        }
        for (int j = 0; j < coords && j < static_cast<int>(fd.coords.size()); ++j) node->Coords[j] = fd.coords[j];
        node->Prev = prev;
        if (prev != nullptr) prev->Next = node;
        else FirstFrame = node;
        prev = node;
    }
}

// The animation in the document as a load leaves it: activated (frame 1
// current, play range over all frames) and loaded.
inline void LoadTestAnimation(const AnimDef& def, bool selectAll = false) {
    PutAnimation(def);
    ActivateAnimation(selectAll);
    AnimLoaded = true;
}

// A face given by its points in frame 1 and its look in every frame.
struct Shape {
    std::vector<Coord> points;
    uint8_t editorColor = 15;
    uint8_t color = 1;
    int16_t z = 0;
    uint8_t visible = 1;
};

// One face per shape; frame k (from 1) has every point of frame 1 moved by
// (k - 1) * (dx, dy), and every frame the given steps.
inline AnimDef ShapesAnim(const std::vector<Shape>& shapes, int frames = 1, int dx = 0, int dy = 0, int16_t steps = 8) {
    AnimDef def;
    def.frames.clear();
    for (const Shape& s : shapes)
        def.faces.push_back(FaceDef{static_cast<int16_t>(s.points.size()), s.color, s.editorColor, false});
    for (int k = 1; k <= frames; ++k) {
        FrameDef frame;
        frame.steps = steps;
        for (const Shape& s : shapes) {
            frame.instances.push_back(InstanceEntry{s.visible, s.z});
            for (const Coord& c : s.points)
                frame.coords.push_back(
                    Coord{static_cast<int16_t>(c.X + (k - 1) * dx), static_cast<int16_t>(c.Y + (k - 1) * dy)});
        }
        def.frames.push_back(frame);
    }
    return def;
}

inline std::vector<Shape> OneTriangle() { return {Shape{{{0, 0}, {10, 0}, {0, 10}}, 15, 1, 0, 1}}; }

// What a frame holds, copied out of the document so that it can be
// compared after the document changed (or was saved and loaded again).
struct FrameCopy {
    int16_t steps = 0;
    std::vector<InstanceEntry> instances;  // entry 1 (the root) first
    std::vector<Coord> coords;

    bool operator==(const FrameCopy& other) const {
        return steps == other.steps && Bytes(instances) == Bytes(other.instances) &&
               Bytes(coords) == Bytes(other.coords);
    }

private:
    template <typename T>
    static std::string Bytes(const std::vector<T>& v) {
        return std::string(reinterpret_cast<const char*>(v.data()), v.size() * sizeof(T));
    }
};

inline std::ostream& operator<<(std::ostream& out, const FrameCopy& f) {
    out << "{steps " << f.steps << ", visible/Z";
    for (const InstanceEntry& i : f.instances) out << " " << int(i.Visible) << "/" << i.Z;
    out << ", points";
    for (const Coord& c : f.coords) out << " (" << c.X << "," << c.Y << ")";
    return out << "}";
}

inline FrameCopy CopyOfFrame(const FrameNode* node) {
    FrameCopy copy;
    if (node == nullptr) return copy;
    copy.steps = node->Steps;
    copy.instances.assign(node->Instances, node->Instances + Header.FaceCount);
    copy.coords.assign(node->Coords, node->Coords + Header.CoordCount);
    return copy;
}

// The frame as a definition puts it in the document.
inline FrameCopy CopyOfFrame(const AnimDef& def, int n) {
    const FrameDef& fd = def.frames[static_cast<size_t>(n - 1)];
    FrameCopy copy;
    copy.steps = fd.steps;
    copy.instances.push_back(InstanceEntry{1, 0});
    for (size_t i = 0; i < def.faces.size(); ++i)
        copy.instances.push_back(i < fd.instances.size() ? fd.instances[i] : InstanceEntry{1, 0});
    int coords = 0;
    for (const FaceDef& f : def.faces) coords += f.numPoints;
    copy.coords.assign(static_cast<size_t>(coords), Coord{0, 0});
    for (size_t j = 0; j < copy.coords.size() && j < fd.coords.size(); ++j) copy.coords[j] = fd.coords[j];
    return copy;
}

// Everything of the animation a file keeps, but the date of saving.
struct DocumentCopy {
    std::string title;
    int16_t rate = 0;
    std::string palette;
    std::string faceTable;
    std::vector<FrameCopy> frames;

    bool operator==(const DocumentCopy&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const DocumentCopy& d) {
    out << "{\"" << d.title << "\", rate " << d.rate << ", " << d.faceTable.size() / sizeof(FaceEntry)
        << " entries, frames";
    for (const FrameCopy& f : d.frames) out << " " << f;
    return out << "}";
}

inline DocumentCopy CopyOfDocument() {
    DocumentCopy copy;
    if (!AnimLoaded) return copy;
    copy.title = NameText(Header.Title);
    copy.rate = Header.Rate;
    copy.palette.assign(reinterpret_cast<const char*>(Header.Palette), sizeof Header.Palette);
    copy.faceTable.assign(reinterpret_cast<const char*>(FaceTable), sizeof(FaceEntry) * size_t(Header.FaceCount));
    for (const FrameNode* node = FirstFrame; node != nullptr; node = node->Next)
        copy.frames.push_back(CopyOfFrame(node));
    return copy;
}

// What the programs hold of an open animation beside what a file keeps:
// the current frame, the play range, the point selection and the undo copy.
struct SessionCopy {
    int frameNo = 0, playStart = 0, playEnd = 0;
    std::vector<uint8_t> selected;
    std::string undo;  // the undo copy's bytes

    bool operator==(const SessionCopy&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const SessionCopy& s) {
    return out << "{frame " << s.frameNo << ", play " << s.playStart << "-" << s.playEnd << ", "
               << s.selected.size() << " points, " << s.undo.size() / sizeof(Coord) << " undo points}";
}

inline SessionCopy CopyOfSession() {
    SessionCopy copy;
    if (!AnimLoaded) return copy;
    copy.frameNo = CurrentFrameNo;
    copy.playStart = PlayStart;
    copy.playEnd = PlayEnd;
    copy.selected.assign(Selected, Selected + Header.CoordCount);
    copy.undo.assign(reinterpret_cast<const char*>(UndoCoords), sizeof(Coord) * size_t(Header.CoordCount));
    return copy;
}
