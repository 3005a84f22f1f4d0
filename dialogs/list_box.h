// The list control: a linked list of short texts and a scrolling list box
// made of toolkit controls (rows, two arrows and a scroll bar), plus a
// small pop-up list for picking one text.
#pragma once
#include <cstdint>
#include <string>

struct Window;
struct Control;

// One text of a list. Texts are stored cut to 40 characters.
struct TextItem {
    std::string text;
    TextItem* next;
};
// The link to the first item; nullptr when the list is empty.
using TextList = TextItem*;

constexpr size_t MaxItemText = 40;

// Inserts before the first item whose text is not smaller (byte order), so
// the list stays ascending and a new text goes before equal ones.
void InsertSorted(TextList& list, const std::string& text);
void AppendText(TextList& list, const std::string& text);
// Releases every item; the list is empty afterwards.
void FreeTexts(TextList& list);
int16_t CountTexts(TextList list);
// Length of the longest text, 0 for an empty list.
int16_t LongestText(TextList list);

// Fixed identifiers of a list's up arrow, scroll bar and down arrow
// (F000h-F002h, which read as negative numbers in the 16-bit identifier).
// Every list in a window uses the same three, so a dialog tells the lists
// apart by the control's userData, never by these identifiers.
constexpr int16_t ListUpArrowId = static_cast<int16_t>(0xF000);
constexpr int16_t ListScrollBarId = static_cast<int16_t>(0xF001);
constexpr int16_t ListDownArrowId = static_cast<int16_t>(0xF002);

constexpr int16_t MaxListRows = 10;
constexpr int16_t ListRowHeight = 11;

struct ListBox {
    int16_t left, top, right, bottom;  // the rows' area, window-relative
    int16_t visible;                   // number of row controls (<= 10)
    int16_t first;                     // item shown in row 1, from 0
    int16_t highlight;                 // highlighted row, from 0
    TextList items;                    // shown, not owned
    Control* rows[MaxListRows];
    Control* upArrow;
    Control* scrollBar;
    Control* downArrow;
};

// Creates the record and its controls in an open window (before ShowWindow).
void CreateListBox(Window* window, ListBox*& box, TextList items, int16_t rows, int16_t x,
                   int16_t y, int16_t width);
// Gives the list its items, highlights the last item equal to current (when
// not empty), and redraws it.
void FillListBox(Window* window, ListBox* box, TextList items, const std::string& current);
// The same with the item of the given index (from 0) highlighted; an index
// outside the items highlights the first row.
void FillListBoxAt(Window* window, ListBox* box, TextList items, int index);
// For Changed or Activated of one of the list's controls (kind 0: just a
// full redraw).
void HandleListEvent(Window* window, ListBox* box, uint8_t kind);
// The highlighted item's text, empty when the list has no items.
std::string ListSelection(const ListBox* box);
// The highlighted item's index from 0, -1 when the list has no items.
int ListSelectionIndex(const ListBox* box);
void FreeListBox(ListBox*& box);
// Pop-up list over the anchor control of the parent window. The anchor's
// userData holds the TextList (its first item). result becomes the picked
// text, or current when the user backs out (press outside, Esc). True when
// a row was chosen, also the row of the current text: the caller cannot
// tell that from the text alone.
bool PopupList(std::string& result, Window* parent, Control* anchor, const std::string& current);
