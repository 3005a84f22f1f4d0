// The list control: text lists, list boxes made of toolkit controls, and
// the pop-up list.
#include "dialogs/list_box.h"

#include <algorithm>

#include "dialogs/message_box.h"
#include "gui/events.h"
#include "gui/keys.h"
#include "gui/screen.h"
#include "gui/window.h"

// ---------------------------------------------------------------------------
// Text lists

namespace {

// The text is cut before it reaches the list, so sorting, width and matching all work on the
// stored 40 characters.
TextItem* NewItem(const std::string& text) {
    return new TextItem{text.substr(0, MaxItemText), nullptr};
}

}  // namespace

void InsertSorted(TextList& list, const std::string& text) {
    TextItem* item = NewItem(text);
    // The walk holds the address of a link rather than an item, so inserting at the head or into
    // an empty list needs no special case.
    TextItem** link = &list;
    // std::string compares bytes as unsigned values, so control characters
    // sort before the space and everything else.
    while (*link && (*link)->text < item->text) link = &(*link)->next;
    item->next = *link;
    *link = item;
}

// Walks the whole list on each call, so building a long list this way takes quadratic time.
void AppendText(TextList& list, const std::string& text) {
    TextItem** link = &list;
    while (*link) link = &(*link)->next;
    *link = NewItem(text);
}

void FreeTexts(TextList& list) {
    while (list) {
        // The link has to be read before the item that holds it is deleted.
        TextItem* next = list->next;
        delete list;
        list = next;
    }
}

int16_t CountTexts(TextList list) {
    int16_t count = 0;
    for (TextItem* item = list; item; item = item->next) ++count;
    return count;
}

int16_t LongestText(TextList list) {
    size_t longest = 0;
    for (TextItem* item = list; item; item = item->next) longest = std::max(longest, item->text.size());
    return static_cast<int16_t>(longest);
}

// ---------------------------------------------------------------------------
// List boxes

void CreateListBox(Window* window, ListBox*& box, TextList items, int16_t rows, int16_t x,
                   int16_t y, int16_t width) {
    box = new ListBox{};
    box->left = x + 2;
    box->top = y + 1;
    box->right = box->left + width;
    // With 10 rows at y 30, top is 31 and bottom 31 + 10 * 11 = 141.
    box->bottom = box->top + rows * ListRowHeight;
    box->visible = std::min<int16_t>(rows, MaxListRows);
    box->first = 0;
    box->highlight = 0;
    box->items = items;

    // HandleListEvent finds a row by subtracting the first row's id, so the rows must be added one
    // after another with nothing in between.
    for (int i = 0; i < box->visible; ++i) {
        Control* row = nullptr;
        AddControl(window, row, ListItem, box->left, box->top + i * ListRowHeight,
                   box->right - box->left, 0, "");
        row->userData = box;
        box->rows[i] = row;
    }
    // The rows form one exclusive group: each lists the others in row order.
    for (int i = 0; i < box->visible; ++i) {
        Control* row = box->rows[i];
        row->groupSize = static_cast<uint8_t>(box->visible - 1);
        int n = 0;
        for (int j = 0; j < box->visible; ++j)
            if (j != i) row->group[n++] = box->rows[j]->id;
    }

    AddControl(window, box->upArrow, ArrowButton, box->right + 6, box->top - 1, 0, 0, "");
    // Replaces the id AddControl gave; HandleListEvent recognises the arrows and the bar by these
    // fixed values and takes any other id for a row.
    box->upArrow->id = ListUpArrowId;
    AddControl(window, box->scrollBar, ScrollBar, box->right + 6, box->top + 16, 19,
               box->bottom - box->top - 33, "");
    box->scrollBar->id = ListScrollBarId;
    box->scrollBar->position = 0;
    box->scrollBar->total = CountTexts(items);
    box->scrollBar->page = box->visible;
    AddControl(window, box->downArrow, ArrowButton, box->right + 6, box->bottom - 16, 1, 0, "");
    box->downArrow->id = ListDownArrowId;
    box->upArrow->userData = box;
    box->scrollBar->userData = box;
    box->downArrow->userData = box;
}

// Acts on the toolkit's current control without checking whose it is. Because lists share their
// arrow and bar ids, the caller must first match userData to this box.
void HandleListEvent(Window* window, ListBox* box, uint8_t kind) {
    if (!box) return;
    Control* bar = box->scrollBar;
    const int count = bar->total;
    const int page = bar->page;
    // True refills every row from the items; false only moves the highlight among rows already
    // filled.
    bool full = true;

    Control* current = Gui ? Gui->currentControl : nullptr;
    if ((kind == Changed || kind == Activated) && current) {
        if (current->id == ListUpArrowId) {
            // The list scrolls first; once it is at the top, the highlight climbs instead. With
            // both at 0 nothing changes and nothing is redrawn.
            if (bar->position > 0) {
                --bar->position;
            } else if (box->highlight > 0) {
                --box->highlight;
                full = false;
            } else {
                return;
            }
        } else if (current->id == ListDownArrowId) {
            // With 12 items and a page of 10, position stops at 2, then the highlight goes down to
            // row 9, item 2 + 9 = 11, the last. With 3 items the list never scrolls and the
            // highlight stops at row 2.
            if (bar->position + page < count) {
                ++bar->position;
            } else if (box->highlight < page - 1 && bar->position + box->highlight < count - 1) {
                ++box->highlight;
                full = false;
            } else {
                return;
            }
        } else if (current->id == ListScrollBarId) {
            // The toolkit has already moved the position.
        } else {
            box->highlight = current->id - box->rows[0]->id;
            full = kind == Activated;
        }
    }
    // The bar's position is the master and first its copy. The highlight is a row, not an item, so
    // scrolling also changes the selected item.
    box->first = bar->position;

    if (full) {
        // All rows are blanked and disabled first, so those past the last item stay empty and
        // cannot keep old text.
        for (int i = 0; i < box->visible; ++i) {
            Control* row = box->rows[i];
            row->caption.clear();
            row->state = 0;
            row->enabled = 0;
            row->redraw = 1;
        }
        TextItem* item = box->items;
        for (int i = 0; i < box->first && item; ++i) item = item->next;
        for (int k = 1; box->first + k <= count && k <= box->visible && item; ++k) {
            Control* row = box->rows[k - 1];
            row->caption = item->text;
            row->enabled = 1;
            row->state = (k == box->highlight + 1) ? 1 : 0;
            item = item->next;
        }
    } else {
        // Only the row losing the highlight and the one gaining it are marked for redrawing.
        for (int i = 0; i < box->visible; ++i) {
            Control* row = box->rows[i];
            if (row->state) {
                row->state = 0;
                row->redraw = 1;
            }
        }
        // The highlight may come from an id subtraction, so it is checked before it indexes the
        // rows.
        if (box->highlight >= 0 && box->highlight < box->visible) {
            box->rows[box->highlight]->state = 1;
            box->rows[box->highlight]->redraw = 1;
        }
    }

    DrawBox(window, 1, box->left - 2, box->top - 1, box->right + 2, box->bottom, false);
    for (int i = 0; i < box->visible; ++i)
        if (box->rows[i]->redraw) DrawControl(window, box->rows[i]);
    SetScrollBar(window, bar, bar->position, bar->total, bar->page);
}

void FillListBox(Window* window, ListBox* box, TextList items, const std::string& current) {
    int match = -1;
    if (!current.empty()) {
        int index = 0;
        // The search runs on after a match, so the last of equal texts wins. A current text over
        // 40 characters matches nothing, as items are stored cut.
        for (TextItem* item = items; item; item = item->next, ++index)
            if (item->text == current) match = index;
    }
    FillListBoxAt(window, box, items, match);
}

void FillListBoxAt(Window* window, ListBox* box, TextList items, int index) {
    if (!box) return;
    Control* bar = box->scrollBar;
    const int16_t n = CountTexts(items);
    box->items = items;
    box->highlight = 0;
    bar->position = 0;
    bar->total = n;
    bar->redraw = 1;

    if (index >= n) index = -1;
    if (n > 0) {
        // A list shorter than a page stays at position 0, and the highlight alone marks the item.
        if (n < bar->page) {
            box->highlight = static_cast<int16_t>(index < 0 ? 0 : index);
        } else if (index >= 0) {
            // Never scroll past the last page; the item stays highlighted.
            bar->position = static_cast<int16_t>(index);
            // Each step keeps position + highlight equal to index. With 12 items, a page of 10 and
            // index 5, position drops to 2 and the highlight rises to 3.
            while (bar->position + bar->page > n) {
                --bar->position;
                ++box->highlight;
            }
        }
    }
    // NoEvent skips the handling of the current control, leaving the copy of position into first
    // and a full redraw.
    HandleListEvent(window, box, NoEvent);
}

int ListSelectionIndex(const ListBox* box) {
    if (!box || !box->items) return -1;
    const int index = box->first + box->highlight;
    return index < CountTexts(box->items) ? index : -1;
}

std::string ListSelection(const ListBox* box) {
    if (!box || !box->items) return std::string();
    TextItem* item = box->items;
    for (int i = 0; i < box->first + box->highlight && item; ++i) item = item->next;
    return item ? item->text : std::string();
}

// Deletes only the record; the items remain the caller's to free.
void FreeListBox(ListBox*& box) {
    delete box;
    box = nullptr;
}

bool PopupList(std::string& result, Window* parent, Control* anchor, const std::string& current) {
    // Set first, so the early return also hands back the current text.
    result = current;
    if (!parent || !anchor) return false;
    TextList items = static_cast<TextList>(anchor->userData);
    // Eight pixels per character, with one spare and at least five: a longest text of 12 gives
    // 104, an empty list 40.
    int16_t w = static_cast<int16_t>(std::max<int>(LongestText(items) + 1, 5) * 8);

    Window* popup = nullptr;
    OpenWindow(popup, parent->x + anchor->x - 16, parent->y + anchor->y - 12, w + 35, 73,
               WinNoTitle, "");
    ListBox* box = nullptr;
    CreateListBox(popup, box, items, 6, 4, 3, w);
    ShowWindow(popup);
    FillListBox(popup, box, items, current);
    ReportDialogShown(popup, "");

    bool chosen = false;
    for (;;) {
        EventKind event = WaitEvent();
        if (event == Activated) {
            // The pick is whatever the last fill or Changed event left highlighted.
            result = ListSelection(box);
            chosen = true;
            break;
        }
        if (event == Changed) {
            HandleListEvent(popup, box, Changed);
        } else if (event == ClickOutside || (event == KeyPress && Gui->lastKey == KeyEsc)) {
            result = current;
            break;
        }
    }
    // The controls point to the box through userData, so the window closes before the record is
    // deleted. The items stay with the anchor.
    CloseWindow(popup);
    FreeListBox(box);
    return chosen;
}
