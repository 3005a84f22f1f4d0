// The builder's object tree: the master copy of a one-frame animation's
// structure. Every structural command changes the tree and rebuilds the
// animation from it (BuildAnimation); after a load the tree is rebuilt from
// the animation (BuildObjectTree).
//
// The nodes form a list (root first, then the newest node, ..., the oldest;
// after BuildObjectTree face-table order) that owns them; the tree shape is
// given by the Parent, NextSibling and FirstChild links alone, and every
// node of the list is reached exactly once from the root through the child
// and sibling links. Nodes are taken from the run time's heap.
#pragma once
#include <cstdint>
#include <string>

#include "document/records.h"

struct ObjectNode {
    ObjectNode* Next;    // next node of the list
    int16_t Index;       // face-table index of the last build
    ObjectNode* Parent;  // nil for the root
    ObjectNode* NextSibling;
    ObjectNode* FirstChild;
    FaceEntry Entry;  // name, kind, colours, NumCoords; FirstCoord of the last build
    int16_t Z;        // depth in frame 1
    uint8_t Visible;  // 1 = visible in frame 1
    Coord Points[MaxFacePoints];
};

// The head of the list (the root); nil while there is no tree.
extern ObjectNode* ObjectTree;

// Start-up: the tree is empty (nodes a previous run left are released).
void InitObjectTree();

// A new node: zeroed, from the heap; not yet in the list.
ObjectNode* NewObjectNode();
// Gives a node back to the heap; the caller has unlinked it.
void ReleaseObjectNode(ObjectNode* node);
// The first node whose Index is index; nil if none.
ObjectNode* FindObject(int16_t index);
// The n-th node of the list (1 = the root); nil for 0, beyond the list, or
// while no animation is loaded.
ObjectNode* ObjectAt(int16_t n);
// A node with exactly this name exists.
bool NameInUse(const std::string& name);
// Number of nodes in the list.
int CountObjectNodes();
// Releases every node; the tree is empty afterwards.
void FreeObjectTree();
// Releases the node, everything below it and its following siblings
// (called on an object's first child: all the object's descendants).
void FreeSubtree(ObjectNode* node);

// Tree -> the document: a one-frame animation (Steps 8) numbered from the
// tree, no point selected. Title, rate, palette and save date stay.
void BuildAnimation();
// The document's first frame -> the tree, node i for entry i.
void BuildObjectTree();
// True when every entry of a face table is reached exactly once from entry
// 1 through the child and sibling links, entry 1 has no sibling and no face
// has children: what the tree can hold and the object lists can show.
bool FaceTableIsOneTree(const FaceEntry* table, int faceCount);
// The same for the loaded document's face table (false with none).
bool FaceTableIsOneTree();

// Why plexa would not build on an animation: it takes exactly one frame
// whose face table is one tree.
enum class BuilderRefusal { None, NotOneFrame, NotOneTree };
BuilderRefusal BuilderRefuses(int frameCount, const FaceEntry* table, int faceCount);
