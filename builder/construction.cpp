// New animation, add object or face, delete.
#include "builder/construction.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "builder/object_tree.h"
#include "dialogs/message_box.h"
#include "dialogs/object_lists.h"
#include "document/anim_model.h"
#include "document_ui/frame_preview.h"


namespace {

constexpr uint8_t MaxNameLength = 12;
constexpr int NewFaceRadius = 40;
constexpr int LeastFacePoints = 3;

// An animation beyond the limits could be saved but never loaded again by
// either program, so the builder stops at them.
bool RoomFor(Window* owner, bool object) {
    const bool room = Header.FaceCount < MaxFaces && (object || Header.CoordCount + LeastFacePoints <= MaxCoords);
    if (!room) MessageBox(owner, "ERROR:\nToo many faces or coords!", "_Continue", "");
    return room;
}

// Asks for the name of a new node until it is free; empty when the user
// gives none at any asking.
std::string AskFreeName(Window* owner) {
    std::string name;
    do {
        name = EnterText(owner, "Enter new name", "", MaxNameLength);
    } while (!name.empty() && NameInUse(name));
    return name;
}

}  // namespace

void RegularPolygon(int n, Coord* points) {
    // The angle runs on by a step, as a pen going round would.
    const double step = 2 * M_PI / n;
    double angle = 0;
    for (int k = 0; k < n; ++k) {
        points[k].X = static_cast<int16_t>(std::lround(NewFaceRadius * std::sin(angle)));
        points[k].Y = static_cast<int16_t>(std::lround(-NewFaceRadius * std::cos(angle)));
        angle += step;
    }
}

void AddNode(Window* owner, bool object) {
    if (!AnimLoaded || ObjectTree == nullptr) return;
    if (!RoomFor(owner, object)) return;
    const int16_t picked = PickObject(object ? "Add object" : "Add face");
    if (picked == 0) return;
    ObjectNode* at = FindObject(picked);
    if (at == nullptr) return;
    const std::string name = AskFreeName(owner);
    if (name.empty()) return;
    int points = 0;
    if (!object) {
        // Only as many points as still fit; a cancelled box gives 3.
        const int most = std::min(MaxFacePoints, MaxCoords - Header.CoordCount);
        points = EnterNumber(owner, "Number of coords", LeastFacePoints, LeastFacePoints, most);
    }

    ObjectNode* node = NewObjectNode();
    SetNameText(node->Entry.Name, name);
    node->Entry.IsObject = object ? 1 : 0;
    node->Entry.Color = 1;
    node->Entry.EditorColor = 1;
    node->Entry.NumCoords = static_cast<int16_t>(points);
    node->Visible = 1;
    node->Z = 0;
    if (!object) RegularPolygon(points, node->Points);

    // Beside a picked face, under the face's parent.
    ObjectNode* parent = at;
    if (at->Entry.IsObject == 0) parent = at->Parent != nullptr ? at->Parent : ObjectTree;
    node->Parent = parent;
    if (object || parent->FirstChild == nullptr) {
        // Objects go first, faces last in the parent's child chain.
        if (object) node->NextSibling = parent->FirstChild;
        parent->FirstChild = node;
    } else {
        ObjectNode* last = parent->FirstChild;
        for (int steps = CountObjectNodes(); last->NextSibling != nullptr && steps > 0; --steps)
            last = last->NextSibling;
        last->NextSibling = node;
    }
    node->Next = ObjectTree->Next;
    ObjectTree->Next = node;

    BuildAnimation();
    if (!object) {
        for (int p = 0; p < points; ++p) Selected[node->Entry.FirstCoord - 1 + p] = 1;
    }
    DrawFramePreview(CurrentFrame);
}

void DeleteNode(Window* owner) {
    if (!AnimLoaded || ObjectTree == nullptr) return;
    const int16_t picked = PickObject("Delete");
    if (picked == 0) return;
    if (picked == 1) {
        MessageBox(owner, "You cannot delete the root!", "_Continue", "");
        return;
    }
    ObjectNode* node = FindObject(picked);
    if (node == nullptr) return;
    // Everything below goes with it (only objects have children in files
    // made here; a face with children from elsewhere takes them along too).
    if (node->FirstChild != nullptr) FreeSubtree(node->FirstChild);
    for (ObjectNode* n = ObjectTree; n != nullptr; n = n->Next) {
        if (n->Next == node) n->Next = node->Next;
        if (n->NextSibling == node) n->NextSibling = node->NextSibling;
        if (n->FirstChild == node) n->FirstChild = node->NextSibling;
    }
    ReleaseObjectNode(node);
    BuildAnimation();
    DrawFramePreview(CurrentFrame);
}

void NewAnimation(Window* owner, bool& done) {
    if (ObjectTree != nullptr &&
        !MessageBox(owner, "Are you sure?\nThis will destroy all changes!", "_Yes", "_No")) {
        return;
    }
    const std::string title = EnterText(owner, "Enter new title", "", MaxNameLength);
    if (title.empty()) return;
    FreeObjectTree();
    FreeAnimation();
    NewAnimationHeader(title);
    ObjectNode* root = NewObjectNode();
    SetNameText(root->Entry.Name, "ROOT");
    root->Entry.IsObject = 1;
    // Colours, visibility and depth of the root are all 0.
    ObjectTree = root;
    BuildAnimation();
    done = true;
}
