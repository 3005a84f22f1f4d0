// The list control: dealing texts to rows, the highlight, arrows, the
// scroll bar and the pop-up list.
#include "dialog_fixture.h"

#include <cstdio>

using namespace dlgtest;

namespace {

std::string ItemName(int i) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "Item %02d", i);
    return buf;
}

TextList MakeItems(int n) {
    TextList list = nullptr;
    for (int i = 1; i <= n; ++i) AppendText(list, ItemName(i));
    return list;
}

// A window with one 10-row list box on `count` items, as a dialog builds it.
class ListBoxTest : public DialogTest {
protected:
    void Build(int count, int16_t rows = 10) {
        items_ = MakeItems(count);
        OpenWindow(window_, 100, 50, 250, 150, 0, "List");
        CreateListBox(window_, box_, items_, rows, 8, 20, 100);
        ShowWindow(window_);
        FillListBox(window_, box_, items_, "");
    }
    void TearDown() override {
        if (window_) CloseWindow(window_);
        FreeListBox(box_);
        FreeTexts(items_);
        DialogTest::TearDown();
    }

    // Runs a dialog's loop for the list until the key "q" arrives.
    void RunUntilQ() {
        for (;;) {
            const EventKind event = WaitEvent();
            lastEvent_ = event;
            if (event == KeyPress && Gui->lastKey == 'q') return;
            if ((event == Changed || event == Activated) && Gui->currentControl &&
                Gui->currentControl->userData == box_) {
                handled_.push_back(event);
                HandleListEvent(window_, box_, event);
            }
        }
    }
    void Click(const Control* c, int dx = 5, int dy = 4) {
        pc::Script& s = FromNow(50);
        ClickControl(s, window_, c, dx, dy);
        s.After(50).Key('q');
        RunUntilQ();
    }

    // Rows show items first+1 ... in order, only the highlighted row is on
    // (blue), rows without an item are empty and disabled.
    void ExpectRows(int count) {
        SCOPED_TRACE("first " + std::to_string(box_->first) + " highlight " + std::to_string(box_->highlight));
        EXPECT_EQ(box_->first, box_->scrollBar->position);
        for (int k = 0; k < box_->visible; ++k) {
            const Control* row = box_->rows[k];
            const int item = box_->first + k + 1;
            const bool on = k == box_->highlight;
            if (item <= count) {
                EXPECT_EQ(row->caption, ItemName(item)) << "row " << k;
                EXPECT_EQ(row->enabled, 1) << "row " << k;
            } else {
                EXPECT_EQ(row->caption, "") << "row " << k;
                EXPECT_EQ(row->enabled, 0) << "row " << k;
            }
            EXPECT_EQ(row->state, (on && item <= count) ? 1 : 0) << "row " << k;
            // Right end of the row, clear of the text.
            EXPECT_EQ(ScreenAt(window_, row->x + row->width - 3, row->y + 5), (on && item <= count) ? 1 : 7)
                << "row " << k;
        }
        const std::string selected = count > 0 ? ItemName(box_->first + box_->highlight + 1) : "";
        EXPECT_EQ(ListSelection(box_), selected);
    }

    Window* window_ = nullptr;
    ListBox* box_ = nullptr;
    TextList items_ = nullptr;
    EventKind lastEvent_ = NoEvent;
    std::vector<EventKind> handled_;
};

TEST_F(ListBoxTest, CreateBuildsRowsGroupsArrowsAndBar) {
    items_ = MakeItems(4);
    OpenWindow(window_, 100, 50, 250, 150, 0, "Two lists");
    ListBox* second = nullptr;
    TextList none = nullptr;
    CreateListBox(window_, box_, items_, 10, 8, 20, 100);
    CreateListBox(window_, second, none, 3, 150, 20, 40);

    EXPECT_EQ(box_->left, 10);
    EXPECT_EQ(box_->top, 21);
    EXPECT_EQ(box_->right, 110);
    EXPECT_EQ(box_->bottom, 131);
    EXPECT_EQ(box_->visible, 10);
    for (int i = 0; i < 10; ++i) {
        const Control* row = box_->rows[i];
        EXPECT_EQ(row->kind, ListItem);
        EXPECT_EQ(row->id, 1 + i);
        EXPECT_EQ(row->x, 10);
        EXPECT_EQ(row->y, 21 + 11 * i);
        EXPECT_EQ(row->width, 100);
        EXPECT_EQ(row->height, 11);
        EXPECT_EQ(row->userData, box_);
        ASSERT_EQ(row->groupSize, 9);
        // The other rows, in row order.
        int n = 0;
        for (int j = 0; j < 10; ++j)
            if (j != i) {
                EXPECT_EQ(row->group[n++], 1 + j);
            }
    }
    const struct {
        const Control* c;
        int16_t id;
        ControlKind kind;
        int16_t x, y, height;
    } parts[] = {
        {box_->upArrow, int16_t(0xF000), ArrowButton, 116, 20, 16},
        {box_->scrollBar, int16_t(0xF001), ScrollBar, 116, 37, 77},
        {box_->downArrow, int16_t(0xF002), ArrowButton, 116, 115, 16},
        {second->upArrow, int16_t(0xF000), ArrowButton, 198, 20, 16},
        {second->downArrow, int16_t(0xF002), ArrowButton, 198, 38, 16},
    };
    for (const auto& p : parts) {
        EXPECT_EQ(p.c->id, p.id);
        EXPECT_EQ(p.c->kind, p.kind);
        EXPECT_EQ(p.c->x, p.x);
        EXPECT_EQ(p.c->y, p.y);
        EXPECT_EQ(p.c->height, p.height);
    }
    EXPECT_EQ(box_->upArrow->direction, 0);
    EXPECT_EQ(box_->downArrow->direction, 1);
    EXPECT_EQ(box_->scrollBar->width, 19);
    EXPECT_EQ(box_->scrollBar->total, 4);
    EXPECT_EQ(box_->scrollBar->page, 10);
    EXPECT_EQ(box_->scrollBar->userData, box_);
    EXPECT_EQ(second->scrollBar->userData, second);
    // The second list's rows follow the first list's 13 controls and form a
    // group of their own.
    EXPECT_EQ(second->visible, 3);
    EXPECT_EQ(second->rows[0]->id, 14);
    EXPECT_EQ(second->rows[1]->groupSize, 2);
    EXPECT_EQ(second->rows[1]->group[0], 14);
    EXPECT_EQ(second->rows[1]->group[1], 16);
    EXPECT_EQ(second->rows[0]->userData, second);
    CloseWindow(window_);
    FreeListBox(second);
    EXPECT_EQ(second, nullptr);
}

// Arrow and scroll-bar presses, step by step: 'D' down arrow, 'U' up arrow,
// 'P' the scroll bar's track below the thumb (a page forward), a digit the
// row of that number.
struct ArrowStep {
    char what;
    int times;
    int16_t first, highlight;
};
struct ArrowCase {
    int count;
    std::vector<ArrowStep> steps;
};

TEST_F(ListBoxTest, ArrowsScrollThenMoveTheHighlight) {
    const ArrowCase cases[] = {
        // Fewer items than rows: the highlight moves and stops at both ends.
        {3, {{'D', 1, 0, 1}, {'D', 1, 0, 2}, {'D', 2, 0, 2}, {'U', 1, 0, 1}, {'U', 3, 0, 0}}},
        // 30 items: scroll with the highlighted row in place, down to items
        // 21-30; then the highlight moves to the last row and stops.
        {30,
         {{'D', 5, 5, 0},
          {'P', 1, 15, 0},
          {'D', 5, 20, 0},
          {'D', 9, 20, 9},
          {'D', 2, 20, 9},
          {'U', 1, 19, 9},
          {'3', 1, 19, 2},
          {'U', 19, 0, 2},
          {'U', 2, 0, 0},
          {'U', 1, 0, 0}}},
        {0, {{'D', 1, 0, 0}, {'U', 1, 0, 0}}},
    };
    for (const ArrowCase& c : cases) {
        SCOPED_TRACE("items " + std::to_string(c.count));
        Build(c.count);
        ExpectRows(c.count);
        for (const ArrowStep& step : c.steps) {
            SCOPED_TRACE(std::string("step ") + step.what);
            for (int i = 0; i < step.times; ++i) {
                if (step.what == 'D') Click(box_->downArrow);
                else if (step.what == 'U') Click(box_->upArrow);
                else if (step.what == 'P') Click(box_->scrollBar, 8, box_->scrollBar->height - 4);
                else Click(box_->rows[step.what - '1'], 60, 5);
            }
            EXPECT_EQ(box_->first, step.first);
            EXPECT_EQ(box_->highlight, step.highlight);
            ExpectRows(c.count);
        }
        ExpectAllInputUsed();
        CloseWindow(window_);
        FreeListBox(box_);
        FreeTexts(items_);
    }
}

TEST_F(ListBoxTest, FillListBoxHighlightsTheLastMatch) {
    struct Case {
        int count;
        std::string current;
        int16_t first, highlight;
    };
    const Case cases[] = {
        {30, "Item 28", 20, 7},  // items 21-30 shown, 8th row highlighted
        {30, "Item 05", 4, 0},
        {30, "Item 21", 20, 0},
        {30, "Item 30", 20, 9},
        {30, "Item 2", 0, 0},  // not equal to any item
        {30, "", 0, 0},
        {10, "Item 10", 0, 9},
        {3, "Item 03", 0, 2},
        {3, "nothing", 0, 0},
        {0, "Item 01", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " items, current '" + c.current + "'");
        Build(c.count);
        // Scroll away first, so that the fill has to reset everything.
        if (c.count > 10) Click(box_->downArrow);
        FillListBox(window_, box_, items_, c.current);
        EXPECT_EQ(box_->first, c.first);
        EXPECT_EQ(box_->highlight, c.highlight);
        EXPECT_EQ(box_->scrollBar->total, c.count);
        ExpectRows(c.count);
        if (c.current == "Item 28") pc::SaveScreenPng(OutputPath("list_box_item28.png"));
        CloseWindow(window_);
        FreeListBox(box_);
        FreeTexts(items_);
    }
}

TEST_F(ListBoxTest, FillWithDuplicatesAndNewItems) {
    Build(0);
    EXPECT_EQ(ListSelection(box_), "");
    TextList dup = nullptr;
    for (const char* t : {"A", "B", "B", "C"}) AppendText(dup, t);
    FillListBox(window_, box_, dup, "B");
    EXPECT_EQ(box_->highlight, 2);  // the last equal item
    EXPECT_EQ(box_->rows[2]->state, 1);
    EXPECT_EQ(box_->rows[1]->state, 0);
    EXPECT_EQ(box_->rows[3]->caption, "C");
    EXPECT_EQ(box_->rows[4]->enabled, 0);
    EXPECT_EQ(ListSelection(box_), "B");
    // Refilled with an empty list: everything empty and disabled again.
    FillListBox(window_, box_, nullptr, "B");
    for (int k = 0; k < 10; ++k) {
        EXPECT_EQ(box_->rows[k]->caption, "");
        EXPECT_EQ(box_->rows[k]->enabled, 0);
        EXPECT_EQ(box_->rows[k]->state, 0);
    }
    EXPECT_EQ(box_->scrollBar->total, 0);
    EXPECT_EQ(ListSelection(box_), "");
    FreeTexts(dup);
}

TEST_F(ListBoxTest, RowPressSelectsAndDoublePressActivates) {
    Build(30);
    Click(box_->downArrow);
    ASSERT_EQ(box_->first, 1);
    // First press on row 4: Changed, highlight redraw only.
    handled_.clear();
    Click(box_->rows[3], 60, 5);
    EXPECT_EQ(handled_, std::vector<EventKind>{Changed});
    EXPECT_EQ(box_->highlight, 3);
    EXPECT_EQ(ListSelection(box_), "Item 05");
    ExpectRows(30);
    // A second press on it soon after: Activated, the same item stays.
    handled_.clear();
    Click(box_->rows[3], 60, 5);
    EXPECT_EQ(handled_, std::vector<EventKind>{Activated});
    EXPECT_EQ(ListSelection(box_), "Item 05");
    ExpectRows(30);
    // The empty rows of a short list cannot be pressed.
    CloseWindow(window_);
    FreeListBox(box_);
    FreeTexts(items_);
    Build(2);
    handled_.clear();
    Click(box_->rows[5], 60, 5);
    EXPECT_TRUE(handled_.empty());
    EXPECT_EQ(box_->highlight, 0);
}

// Moving the highlight within the shown rows redraws only the two rows
// concerned; a double press re-deals the texts to every row.
TEST_F(ListBoxTest, HighlightRedrawLeavesOtherRowsAlone) {
    Build(30);
    const Control* row9 = box_->rows[8];
    const int mx = window_->x + row9->x + row9->width - 3;
    const int my = window_->y + row9->y + 5;
    auto mark = [&] {
        gfx::SetViewport(0, 0, 639, 349, false);
        gfx::PutPixel(static_cast<int16_t>(mx), static_cast<int16_t>(my), 14);
    };
    mark();
    Click(box_->rows[3], 60, 5);  // Changed: rows 1 and 4 redrawn
    EXPECT_EQ(box_->highlight, 3);
    EXPECT_EQ(pc::ScreenPixel(mx, my), 14);
    Click(box_->rows[3], 60, 5);  // Activated: full redraw
    EXPECT_EQ(pc::ScreenPixel(mx, my), 7);
    mark();
    Click(box_->downArrow);  // scrolls: full redraw
    EXPECT_EQ(pc::ScreenPixel(mx, my), 7);
    mark();
    Click(box_->upArrow);  // scrolls back
    Click(box_->upArrow);  // at the top: the highlight moves up a row
    EXPECT_EQ(box_->highlight, 2);
    EXPECT_EQ(pc::ScreenPixel(mx, my), 7);
    mark();
    Click(box_->upArrow);
    EXPECT_EQ(box_->highlight, 1);
    EXPECT_EQ(pc::ScreenPixel(mx, my), 14);
    EXPECT_EQ(box_->rows[1]->state, 1);
    EXPECT_EQ(box_->rows[2]->state, 0);
}

// The pop-up list opens over its anchor and gives back the picked text, or
// the current text when the user backs out, and says whether a row was
// chosen: the current text may be chosen too.
TEST_F(ListBoxTest, PopupListPicksOrBacksOut) {
    struct Case {
        const char* name;
        std::function<void(Window*, ListBox*)> script;
        std::string expected;
        bool chosen;
    };
    const Case cases[] = {
        {"Esc", [](Window*, ListBox*) { FromNow(50).Key(27); }, "Item 03", false},
        {"press outside", [](Window*, ListBox*) { FromNow(50).Click(10, 300); }, "Item 03", false},
        {"double press on row 2",
         [](Window* p, ListBox* b) {
             pc::Script& s = FromNow(50);
             ClickControl(s, p, b->rows[1], 20, 5);
             s.After(100);
             ClickControl(s, p, b->rows[1], 20, 5);
         },
         "Item 04", true},
        {"double press on the current row",
         [](Window* p, ListBox* b) {
             pc::Script& s = FromNow(50);
             ClickControl(s, p, b->rows[0], 20, 5);
             s.After(100);
             ClickControl(s, p, b->rows[0], 20, 5);
         },
         "Item 03", true},
        {"select, then Esc",
         [](Window* p, ListBox* b) {
             pc::Script& s = FromNow(50);
             ClickControl(s, p, b->rows[4], 20, 5);
             s.After(100).Key(27);
         },
         "Item 03", false},
        // Opened at items 3-8; two steps up show items 1-6.
        {"up arrow scrolls, then double press on row 2",
         [](Window* p, ListBox* b) {
             pc::Script& s = FromNow(50);
             for (int i = 0; i < 2; ++i) {
                 ClickControl(s, p, b->upArrow);
                 s.After(300);
             }
             ClickControl(s, p, b->rows[1], 20, 5);
             s.After(100);
             ClickControl(s, p, b->rows[1], 20, 5);
         },
         "Item 02", true},
    };
    items_ = MakeItems(8);
    OpenWindow(window_, 100, 50, 250, 150, 0, "Parent");
    Control* anchor = nullptr;
    AddControl(window_, anchor, DropButton, 60, 40, 0, 0, "");
    anchor->userData = items_;
    ShowWindow(window_);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Window seen{};
        OnDialogShown() = [&](Window* popup) {
            seen = *popup;
            ListBox* box = static_cast<ListBox*>(popup->firstControl->userData);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(ListSelection(box), "Item 03");
            EXPECT_EQ(box->visible, 6);
            c.script(popup, box);
        };
        std::string result = "unset";
        EXPECT_EQ(PopupList(result, window_, anchor, "Item 03"), c.chosen);
        EXPECT_EQ(result, c.expected);
        EXPECT_EQ(Gui->topWindow, window_);
        ExpectAllInputUsed();
        // (7 + 1) x 8 = 64 wide list, at the anchor less (16, 12).
        EXPECT_EQ(seen.x, 100 + 60 - 16);
        EXPECT_EQ(seen.y, 50 + 40 - 12);
        EXPECT_EQ(seen.width, 64 + 35);
        EXPECT_EQ(seen.height, 73);
        EXPECT_EQ(seen.flags & WinNoTitle, WinNoTitle);
    }
}

}  // namespace
