// Dialogs that show the object tree of the current animation one object
// at a time: selecting faces (their points) for the vector editor and
// storing the selection, picking one entry for a command, and picking an
// entry to open its property dialog. All of them do nothing (PickObject
// gives 0) while no animation is loaded.
//
// A listing remembers which entry each of its lines stands for, so a
// command always acts on the entry of the row the user chose, whatever the
// names look like (equal names, a name ending in "(OBJ)", an empty name).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "dialogs/list_box.h"

// The mark of a selected face's line: a check mark in the screen font.
constexpr char SelectionMark = static_cast<char>(251);

// The controls of the two dialogs, in creation order (the list's rows
// follow them).
enum class SelectControl : int16_t {
    Ok = 1, Add, Remove, All, None, Memories, Store1, Store2, Store3, Store4, Store5, Store6,
};
enum class PickControl : int16_t { Ok = 1, Cancel };

// The listing of one object: line 0 is the object's own line, then one
// line per child in sibling order. entries[i] is the entry of line i.
struct ObjectList {
    TextList lines = nullptr;
    std::vector<int16_t> entries;
};

// Selects and unselects faces; the six buttons store the point selection.
// `changed` tells whether the selection was changed (or the tree walked).
void SelectObjects(bool& changed);
// The entry the user picked, or 0 when cancelled.
int16_t PickObject(const std::string& title);
// Picks entries and opens their property dialogs while Shift is held at
// the end of a pass; `changed` tells whether any face was confirmed.
void SelectOne(bool& changed);

// The common parent of all selected faces, or 1 (the root).
int16_t SelectionParent();
// A face with at least one point of which at least one is selected.
bool IsFaceSelected(int16_t entry);
// Replaces the listing with the one of `object`, with selection marks when
// asked.
void BuildObjectList(int16_t object, ObjectList& list, bool marks);
void FreeObjectList(ObjectList& list);
// The entry of line `line` (from 0), 0 when the line stands for none.
int16_t FindEntryByLine(const ObjectList& list, int line);
// Unselects every point of the face when its line is marked, else selects
// them all.
void FlipFaceSelection(const std::string& line, int16_t face);
// Sets the points of the entry (when a face), then of everything reached
// through its first child and its next sibling.
void SetSubtreeSelection(int16_t entry, bool selected);
// For an object line every face below the object, for a face line the
// face; the line's mark follows.
void SetEntrySelection(ObjectList& list, int line, bool selected);
