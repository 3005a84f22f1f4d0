// The object-selection dialog, the entry picker and the property picker,
// with the listings they share.
//
// Every walk of the face table's links is bounded: an entry is visited at
// most once and a link outside the table ends the walk, so a damaged table
// can never make a dialog loop or reach outside its arrays.
#include "dialogs/object_lists.h"

#include <vector>

#include "dialogs/message_box.h"
#include "dialogs/property_dialogs.h"
#include "document/anim_model.h"
#include "document/arrays.h"
#include "gui/control_names.h"
#include "gui/events.h"
#include "gui/keys.h"
#include "gui/screen.h"
#include "gui/window.h"

namespace {


// Entries are numbered from 1 and stored at index entry - 1, so 0 can stand for no entry. Code
// that follows a link from the table checks it here before using it as an index.
bool ValidEntry(int entry) {
    return AnimLoaded && FaceTable != nullptr && entry >= 1 && entry <= Header.FaceCount;
}

// Only entries marked 0 are faces with points; any other value groups.
bool IsFace(int entry) { return ValidEntry(entry) && FaceTable[entry - 1].IsObject == 0; }

// The face's run of points from 0, cut to the frame's points.
bool FaceRun(int entry, int& first, int& count) {
    if (!IsFace(entry) || Selected == nullptr) return false;
    const FaceEntry& face = FaceTable[entry - 1];
    // FirstCoord counts points from 1, while Selected is indexed from 0.
    first = face.FirstCoord - 1;
    count = face.NumCoords;
    if (first < 0) {
        // A run that starts before the first point loses the part in front. FirstCoord 0 with 4
        // points gives first -1, which becomes first 0 with count 3.
        count += first;
        first = 0;
    }
    // Cuts the tail: with 10 points in the frame, FirstCoord 9 and NumCoords 4 give first 8 and
    // count 2. A run wholly beyond the end gets a negative count and is refused by the return
    // below.
    if (first + count > Header.CoordCount) count = Header.CoordCount - first;
    return count > 0;
}

void SetFacePoints(int entry, bool selected) {
    int first = 0, count = 0;
    if (!FaceRun(entry, first, count)) return;
    // Selection is kept per point, not per face, so faces whose runs overlap change each other's
    // state.
    for (int p = first; p < first + count; ++p) Selected[p] = selected ? 1 : 0;
}

void SelectAllPoints(bool selected) {
    if (Selected == nullptr) return;
    for (int p = 0; p < Header.CoordCount; ++p) Selected[p] = selected ? 1 : 0;
}

void SubtreeSelection(int entry, bool selected, std::vector<bool>& seen) {
    // The range check must come first, because seen has just FaceCount + 1 elements. The seen
    // check ends the recursion when links form a cycle.
    if (!ValidEntry(entry) || seen[entry]) return;
    seen[entry] = true;
    if (IsFace(entry)) SetFacePoints(entry, selected);
    SubtreeSelection(FaceTable[entry - 1].FirstChild, selected, seen);
    // The walk follows siblings as well as children, so starting it at an object also changes the
    // siblings after that object.
    SubtreeSelection(FaceTable[entry - 1].NextSibling, selected, seen);
}

std::string ListLine(int entry, size_t prefix, bool marks) {
    std::string line(prefix, ' ');
    // Column 0 is reserved for the mark, so a marked listing needs a prefix of at least 1. Groups
    // get no mark, because IsFaceSelected is false for them.
    if (marks && IsFaceSelected(static_cast<int16_t>(entry))) line[0] = SelectionMark;
    const FaceEntry& e = FaceTable[entry - 1];
    line += NameText(e.Name);
    if (e.IsObject != 0) line += " (OBJ)";
    return line;
}

TextItem* LineItem(const ObjectList& list, int line) {
    TextItem* item = list.lines;
    // Stops early at the end of the list, so a line beyond it gives null.
    for (int i = 0; i < line && item != nullptr; ++i) item = item->next;
    return item;
}

bool IsRowOf(const ListBox* box) {
    const Control* c = Gui->currentControl;
    // A row is a ListItem whose userData points back to its box. IsPartOf leaves out the kind test
    // and so accepts the box's other controls that carry the same pointer.
    return c != nullptr && c->kind == ListItem && c->userData == box;
}

bool IsPartOf(const ListBox* box) {
    const Control* c = Gui->currentControl;
    return c != nullptr && c->userData == box;
}

// The listing of `object` in the list box, with line `line` highlighted.
void ShowListing(Window* window, ListBox* box, ObjectList& list, int16_t object, bool marks, int line) {
    // BuildObjectList frees the previous lines, so the box is refilled from the new ones straight
    // away.
    BuildObjectList(object, list, marks);
    FillListBoxAt(window, box, list.lines, line);
}

// Where a double click on an object's line leads: its own line one level
// up (the root's own line stays), a child's line one level down.
int16_t ObjectAfterDoubleClick(int line, int16_t object) {
    const int16_t parent = FaceTable[object - 1].Parent;
    if (line == 0 && ValidEntry(parent)) return parent;
    return object;
}

bool IsKeyT(uint8_t key) { return key == 'T' || key == 't'; }

}  // namespace

int16_t SelectionParent() {
    if (!AnimLoaded || FaceTable == nullptr) return 1;
    bool found = false;
    int16_t parent = 0;
    for (int i = 1; i <= Header.FaceCount; ++i) {
        if (FaceTable[i - 1].NumCoords == 0 || !IsFaceSelected(static_cast<int16_t>(i))) continue;
        // The first selected face sets the parent and later ones must agree with it: parents 4 and
        // 4 give 4, but 4 and 6 give 1 at once.
        if (!found || FaceTable[i - 1].Parent == parent) {
            parent = FaceTable[i - 1].Parent;
            found = true;
        } else {
            return 1;
        }
    }
    // No selected face, or a parent link outside the table, also falls back to the root.
    return found && ValidEntry(parent) ? parent : 1;
}

bool IsFaceSelected(int16_t entry) {
    int first = 0, count = 0;
    if (!FaceRun(entry, first, count)) return false;
    // One selected point is enough, so a partly selected face counts as selected and shows the
    // mark.
    for (int p = first; p < first + count; ++p)
        if (Selected[p] != 0) return true;
    return false;
}

void BuildObjectList(int16_t object, ObjectList& list, bool marks) {
    // Clearing comes before the check, so an invalid object leaves an empty listing rather than
    // the previous one.
    FreeObjectList(list);
    if (!ValidEntry(object)) return;
    // Two columns for the object and three for its children, which indents the children by one and
    // keeps column 0 free for the mark.
    AppendText(list.lines, ListLine(object, 2, marks));
    list.entries.push_back(object);
    std::vector<bool> seen(Header.FaceCount + 1, false);
    // The object itself counts as seen, so a child link leading back to it ends the walk. Siblings
    // linked 2, 3, 2 are listed as 2 and 3.
    seen[object] = true;
    for (int child = FaceTable[object - 1].FirstChild; ValidEntry(child) && !seen[child];
         child = FaceTable[child - 1].NextSibling) {
        seen[child] = true;
        AppendText(list.lines, ListLine(child, 3, marks));
        // Each appended line gets its entry in the same step; FindEntryByLine relies on both
        // having the same order and length.
        list.entries.push_back(static_cast<int16_t>(child));
    }
}

void FreeObjectList(ObjectList& list) {
    FreeTexts(list.lines);
    list.entries.clear();
}

int16_t FindEntryByLine(const ObjectList& list, int line) {
    // Negative lines and lines past the end give 0, which callers treat as nothing chosen.
    if (line < 0 || line >= static_cast<int>(list.entries.size())) return 0;
    return ValidEntry(list.entries[line]) ? list.entries[line] : 0;
}

void FlipFaceSelection(const std::string& line, int16_t face) {
    // The decision rests on the mark in the line, not on the points. A partly selected face
    // carries the mark, so its first flip clears it and the next selects it whole.
    const bool marked = !line.empty() && line[0] == SelectionMark;
    SetFacePoints(face, !marked);
}

void SetSubtreeSelection(int16_t entry, bool selected) {
    if (!AnimLoaded || FaceTable == nullptr) return;
    // Sized for indices up to FaceCount, since entries start at 1; element 0 stays unused.
    std::vector<bool> seen(Header.FaceCount + 1, false);
    SubtreeSelection(entry, selected, seen);
}

void SetEntrySelection(ObjectList& list, int line, bool selected) {
    const int16_t entry = FindEntryByLine(list, line);
    if (entry == 0) return;
    if (!IsFace(entry)) {
        // Starting at the first child keeps the object's own siblings out of the walk. A link of 0
        // means the object has no children.
        const int16_t child = FaceTable[entry - 1].FirstChild;
        if (child != 0) SetSubtreeSelection(child, selected);
        return;
    }
    SetFacePoints(entry, selected);
    TextItem* item = LineItem(list, line);
    // Asks for the resulting state instead of trusting the request: a face with no points inside
    // the frame stays unmarked even after Add.
    if (item != nullptr && !item->text.empty()) item->text[0] = IsFaceSelected(entry) ? SelectionMark : ' ';
}

void SelectObjects(bool& changed) {
    // Edits go straight into Selected, so closing the window keeps them just as OK does. The flag
    // is also set by moving to another object.
    changed = false;
    if (!AnimLoaded || FaceTable == nullptr) return;
    Window* window = nullptr;
    OpenWindow(window, 40, 40, 250, 192, WinCloseButton, "Select objects");
    AddNamedControl(window, SelectControl::Ok, Button, 90, 172, 70, 14, "_OK");
    AddNamedControl(window, SelectControl::Add, Button, 12, 122, 85, 16, "_Add");
    AddNamedControl(window, SelectControl::Remove, Button, 12, 145, 85, 16, "_Remove");
    AddNamedControl(window, SelectControl::All, Button, 104, 122, 45, 16, "A_ll");
    AddNamedControl(window, SelectControl::None, Button, 104, 145, 45, 16, "_None");
    Control* memories = AddNamedControl(window, SelectControl::Memories, Label, 167, 120, 72, 43, "");
    memories->frameStyle = 2;
    const SelectControl stores[6] = {SelectControl::Store1, SelectControl::Store2, SelectControl::Store3,
                                     SelectControl::Store4, SelectControl::Store5, SelectControl::Store6};
    for (int n = 0; n < 6; ++n) {
        // Two rows of three: the fifth button, n = 4, lands at x 193 and y 142 with the caption
        // "5".
        AddNamedControl(window, stores[n], Button, static_cast<int16_t>(173 + 20 * (n % 3)),
                        static_cast<int16_t>(n < 3 ? 125 : 142), 19, 16, std::string(1, char('1' + n)));
    }
    int16_t current = SelectionParent();
    ObjectList list;
    BuildObjectList(current, list, true);
    ListBox* box = nullptr;
    CreateListBox(window, box, list.lines, 8, 12, 20, 200);
    ShowWindow(window);
    FillListBox(window, box, list.lines, "");
    ReportDialogShown(window, "");

    bool done = false;
    while (!done) {
        const EventKind event = WaitEvent();
        // Read before the event is handled, so a rebuilt listing can highlight the same line
        // again.
        const int line = ListSelectionIndex(box);
        if (event == Activated && IsRowOf(box)) {
            const int16_t entry = FindEntryByLine(list, line);
            if (entry == 0) continue;
            changed = true;
            if (IsFace(entry)) {
                // A nonzero entry proves that the line lies inside the listing, so LineItem finds
                // an item here.
                FlipFaceSelection(LineItem(list, line)->text, entry);
                ShowListing(window, box, list, current, true, line);
            } else {
                current = ObjectAfterDoubleClick(line, entry);
                ShowListing(window, box, list, current, true, 0);
            }
        } else if (event == Activated) {
            switch (ControlName<SelectControl>(Gui->currentControl)) {
                case SelectControl::Ok: done = true; break;
                case SelectControl::Add:
                case SelectControl::Remove:
                    SetEntrySelection(list, line, ControlName<SelectControl>(Gui->currentControl) == SelectControl::Add);
                    // SetEntrySelection updates the mark of a face's own line; rebuilding also
                    // shows the new marks of children changed through an object's line.
                    ShowListing(window, box, list, current, true, line);
                    changed = true;
                    break;
                case SelectControl::All:
                case SelectControl::None:
                    SelectAllPoints(ControlName<SelectControl>(Gui->currentControl) == SelectControl::All);
                    ShowListing(window, box, list, current, true, line);
                    changed = true;
                    break;
                case SelectControl::Store1:
                case SelectControl::Store2:
                case SelectControl::Store3:
                case SelectControl::Store4:
                case SelectControl::Store5:
                case SelectControl::Store6: {
                    // Depends on the Store names directly following Memories in the enum: Store1
                    // is 7 and Memories 6, so the slots run from 1 to 6. Storing leaves changed
                    // alone, as the selection stays the same.
                    const int n = Gui->currentControl->id - static_cast<int>(SelectControl::Memories);
                    CopyBytes(Selected, StoredSelection[n], Header.CoordCount);
                    StoredSelectionSet[n] = true;
                    break;
                }
                default: break;
            }
        } else if (event == KeyPress && IsKeyT(Gui->lastKey) && current != 1) {
            // Jumps to the root, entry 1; at the root already, the key does nothing.
            current = 1;
            ShowListing(window, box, list, current, true, 0);
        } else if (event == Changed && IsPartOf(box)) {
            HandleListEvent(window, box, Changed);
        } else if (event == CloseRequest) {
            done = true;
        }
    }
    CloseWindow(window);
    FreeListBox(box);
    // The listing goes last, after the window and the box that were given its lines.
    FreeObjectList(list);
}

int16_t PickObject(const std::string& title) {
    if (!AnimLoaded || FaceTable == nullptr) return 0;
    Window* window = nullptr;
    OpenWindow(window, 40, 40, 250, 140, WinCloseButton, title);
    AddNamedControl(window, PickControl::Ok, Button, 12, 119, 70, 14, " _OK ");
    AddNamedControl(window, PickControl::Cancel, Button, 169, 119, 70, 14, "_Cancel");
    int16_t current = SelectionParent();
    ObjectList list;
    BuildObjectList(current, list, false);
    ListBox* box = nullptr;
    CreateListBox(window, box, list.lines, 8, 12, 20, 200);
    ShowWindow(window);
    FillListBox(window, box, list.lines, "");
    ReportDialogShown(window, "");

    bool accepted = false;
    bool done = false;
    while (!done) {
        const EventKind event = WaitEvent();
        if (event == Activated && IsRowOf(box)) {
            const int line = ListSelectionIndex(box);
            const int16_t entry = FindEntryByLine(list, line);
            if (entry == 0) continue;
            // A double click picks a face but opens an object. To pick an object itself, the user
            // highlights its line and presses OK or Enter.
            if (IsFace(entry)) {
                accepted = true;
                done = true;
            } else {
                current = ObjectAfterDoubleClick(line, entry);
                ShowListing(window, box, list, current, false, 0);
            }
        } else if (event == Activated) {
            switch (ControlName<PickControl>(Gui->currentControl)) {
                case PickControl::Ok:
                    accepted = true;
                    done = true;
                    break;
                case PickControl::Cancel: done = true; break;
                default: break;
            }
        } else if (event == KeyPress && Gui->lastKey == KeyEnter) {
            accepted = true;
            done = true;
        } else if (event == KeyPress && IsKeyT(Gui->lastKey) && current != 1) {
            current = 1;
            ShowListing(window, box, list, current, false, 0);
        } else if (event == Changed && IsPartOf(box)) {
            HandleListEvent(window, box, Changed);
        } else if (event == CloseRequest) {
            done = true;
        }
    }
    // The highlighted line is read while the box still exists. An accepted line that stands for no
    // entry also gives 0, the same as cancelling.
    const int16_t result = accepted ? FindEntryByLine(list, ListSelectionIndex(box)) : 0;
    CloseWindow(window);
    FreeListBox(box);
    FreeObjectList(list);
    return result;
}

void SelectOne(bool& changed) {
    changed = false;
    for (;;) {
        const int16_t entry = PickObject("Select one...");
        // Cancelling the picker ends the loop whatever keys are held; changed keeps what earlier
        // passes set.
        if (entry == 0) return;
        if (IsFace(entry)) {
            // The face dialog writes back only when its flag is clear on
            // entry and set at its end; a confirmation in any pass counts.
            bool confirmed = false;
            ViewFace(entry, confirmed);
            // Root and object dialogs report nothing back, so changes made there do not set the
            // flag.
            if (confirmed) changed = true;
        } else if (entry == 1) {
            ViewRoot();
        } else {
            ViewObject(entry);
        }
        // Tested after the property dialog has closed, so Shift must be down at that moment to get
        // another pick.
        if ((GetShiftState() & 0x03) == 0) return;
    }
}
