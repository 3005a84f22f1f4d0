// The event engine driven by the mouse: moves, buttons, list items, arrow
// repeat, the window's edges, radio and toggle groups, scroll bars.
#include <functional>

#include "events_fixture.h"
#include "platform/vga.h"

namespace {

using Kinds = std::vector<KindId>;

TEST_F(EventTest, MovingTheMouseReportsMouseMoveAndNothingElse) {
    Open();
    Add(Button, 20, 30, 80, 0, "OK");
    Show();
    // The last Move goes to where the mouse already is and must add no event: three moves, two
    // reports. (600, 300) lies outside the window, which makes no difference to MouseMove.
    pc::Input().At(500).Move(SX(150), SY(100)).At(600).Move(600, 300).At(700).Move(600, 300);
    Kinds expected = {{MouseMove, 0}, {MouseMove, 0}};
    EXPECT_EQ(KindIds(Run(true)), expected);
    EXPECT_EQ(MouseX, 600);
    EXPECT_EQ(MouseY, 300);
}

TEST_F(EventTest, ButtonActsOnlyWhenReleasedOverItself) {
    struct Case {
        const char* name;
        std::function<void(Control*)> script;
        Kinds expected;
    };
    // A press on the button is not reported by itself, so a click gives Activated alone and a
    // press that is let go elsewhere gives nothing at all. The button covers columns 40 to 119: a
    // click at 40 + 80 - 1 = 119 sets it off, one at 120 hits the bare window and gives MouseDown
    // and MouseUp with id 0.
    const std::vector<Case> cases = {
        {"click", [](Control* b) { pc::Input().At(500).Click(CX(b), CY(b)); }, {{Activated, 1}}},
        {"release outside",
         [](Control* b) {
             pc::Input().At(500).Move(CX(b), CY(b)).Press().After(50).Move(SX(200), SY(150))
                 .After(50).Release();
         },
         {}},
        {"slide out and back in",
         [](Control* b) {
             pc::Input().At(500).Move(CX(b), CY(b)).Press().After(50).Move(SX(200), SY(150))
                 .After(50).Move(CX(b) + 10, CY(b)).After(50).Release();
         },
         {{Activated, 1}}},
        {"release outside the window",
         [](Control* b) {
             // (10, 10) is outside the window, but the button still holds the tracking, so neither
             // ClickOutside nor MouseUp may appear.
             pc::Input().At(500).Move(CX(b), CY(b)).Press().After(50).Move(10, 10).After(50).Release();
         },
         {}},
        {"close button", [](Control*) { pc::Input().At(500).Click(SX(5), SY(5)); }, {{CloseRequest, -2}}},
        {"last column and row of the button",
         [](Control* b) { pc::Input().At(500).Click(SX(b->x + b->width - 1), SY(b->y + b->height - 1)); },
         {{Activated, 1}}},
        {"just right of the button",
         [](Control* b) { pc::Input().At(500).Click(SX(b->x + b->width), CY(b)); }, {{MouseDown, 0}, {MouseUp, 0}}},
        {"just below the button",
         [](Control* b) { pc::Input().At(500).Click(CX(b), SY(b->y + b->height)); }, {{MouseDown, 0}, {MouseUp, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        Open(WinCloseButton);
        Control* button = Add(Button, 40, 30, 80, 20, "OK");
        Show();
        c.script(button);
        EXPECT_EQ(KindIds(Run()), c.expected);
        EXPECT_FALSE(Gui->tracking);
        EXPECT_EQ(button->state, 0);
        // Drawn raised again: the face is light grey, not the pressed grey.
        EXPECT_EQ(pc::ScreenPixel(SX(button->x + 3), SY(button->y + 2)), 7);
    }
}

TEST_F(EventTest, ButtonShowsPressedOnlyWhileHeldOverIt) {
    Open();
    Control* button = Add(Button, 40, 30, 80, 20, "OK");
    Show();
    pc::Input().At(500).Move(CX(button), CY(button)).Press().At(600).Move(SX(200), SY(150));
    pc::AdvanceMs(550);
    EXPECT_EQ(PollEvent(), NoEvent);  // the press itself reports nothing
    EXPECT_EQ(button->state, 1);
    EXPECT_EQ(pc::ScreenPixel(SX(button->x + 3), SY(button->y + 2)), 11);
    // A poll that changes the button's look returns NoEvent; with nothing new to do, the next one
    // reports MouseHeld. The order of the polls here therefore matters.
    EXPECT_EQ(PollEvent(), MouseHeld);
    pc::AdvanceMs(100);
    EXPECT_EQ(PollEvent(), NoEvent);  // slid off: drawn raised
    EXPECT_EQ(button->state, 0);
    // Sliding off raises the button without ending the tracking. That is what lets a mouse that
    // returns press it again, as in the "slide out and back in" case.
    EXPECT_TRUE(Gui->tracking);
    EXPECT_EQ(pc::ScreenPixel(SX(button->x + 3), SY(button->y + 2)), 7);
    EXPECT_EQ(PollEvent(), MouseHeld);
}

TEST_F(EventTest, ListItemPressesSelectAndDoublePressesActivate) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, uint32_t>> presses;  // item (1 or 2), tick
        Kinds expected;
        uint8_t state1, state2;
    };
    // A second press on the same item counts as a double press 11 ticks after the first; at 12 it
    // is an ordinary one. In the last case item 1 is pressed at 10 and 14, near enough, but the
    // press on item 2 in between makes the second one a plain selection.
    const std::vector<Case> cases = {
        {"selected item, 11 ticks apart", {{1, 10}, {1, 21}},
         {{MouseUp, 1}, {Activated, 1}, {MouseUp, 1}}, 1, 0},
        {"selected item, 12 ticks apart", {{1, 10}, {1, 22}}, {{MouseUp, 1}, {MouseUp, 1}}, 1, 0},
        {"unselected item", {{2, 10}}, {{Changed, 2}, {MouseUp, 2}}, 0, 1},
        {"unselected item, then again soon", {{2, 10}, {2, 15}},
         {{Changed, 2}, {MouseUp, 2}, {Activated, 2}, {MouseUp, 2}}, 0, 1},
        {"other item in between", {{1, 10}, {2, 12}, {1, 14}},
         {{MouseUp, 1}, {Changed, 2}, {MouseUp, 2}, {Changed, 1}, {MouseUp, 1}}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        Open();
        // The number in the height's place is the starting state, so FIRST begins selected. A
        // press on it reports no Changed, unlike one on SECOND.
        Control* items[2] = {Add(ListItem, 20, 30, 120, 1, "FIRST"), Add(ListItem, 20, 41, 120, 0, "SECOND")};
        items[0]->groupSize = 1;
        items[0]->group[0] = 2;
        items[1]->groupSize = 1;
        items[1]->group[0] = 1;
        Show();
        for (auto [item, tick] : c.presses) {
            pc::Input().At(TickMs(tick)).Click(CX(items[item - 1]), CY(items[item - 1]));
        }
        EXPECT_EQ(KindIds(Run()), c.expected);
        EXPECT_EQ(items[0]->state, c.state1);
        EXPECT_EQ(items[1]->state, c.state2);
        // A list item keeps the engine tracking after the release.
        EXPECT_TRUE(Gui->tracking);
    }
}

TEST_F(EventTest, HeldArrowButtonRepeatsEveryTwoTicks) {
    struct Case {
        const char* name;
        uint32_t startTicks;
        // Counted from the start of the machine, whereas changedAt holds BIOS ticks, which go back
        // to 0 at midnight. Starting at day - 12 and pressing at 10 gives day - 2; the repeats two
        // and four ticks later read 0 and 2.
        uint32_t pressTick, releaseTick;
        std::vector<uint32_t> changedAt;  // BIOS tick counts
    };
    const uint32_t day = pc::kTicksPerDay;
    const std::vector<Case> cases = {
        {"plain", 0, 10, 19, {10, 12, 14, 16, 18}},
        {"short press", 0, 10, 11, {10}},
        {"across midnight", day - 12, 10, 15, {day - 2, 0, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pc::HeadlessOptions options;
        options.startTicks = c.startTicks;
        Fresh(options);
        Open();
        Control* arrow = Add(ArrowButton, 20, 30, 0, 0, "");
        Show();
        pc::Input().At(TickMs(c.pressTick)).Move(CX(arrow), CY(arrow)).Press()
            .At(TickMs(c.releaseTick, 30)).Release();
        // Poll every millisecond of the hold.
        std::vector<uint32_t> ticks;
        // TickMs gives milliseconds and pc::Now() counts timer clocks, hence the conversion. The
        // end lies 20 ms after the release, so that the loop still polls it.
        const int64_t end = TickMs(c.releaseTick, 50) * pc::kClockHz / 1000;
        while (pc::Now() < end) {
            EventKind kind = PollEvent();
            if (kind == Changed) {
                EXPECT_EQ(Gui->currentControl, arrow);
                ticks.push_back(pc::BiosTicks());
            } else if (kind != NoEvent && kind != MouseMove) {
                // MouseHeld and MouseUp count as failures too: a held arrow button reports Changed
                // and nothing else, and takes its release for itself.
                ADD_FAILURE() << "unexpected " << kind;
            }
            pc::AdvanceMs(1);
        }
        EXPECT_EQ(ticks, c.changedAt);
        EXPECT_EQ(arrow->state, 0);
        EXPECT_FALSE(Gui->tracking);
    }
}

TEST_F(EventTest, WaitEventWakesForArrowRepeats) {
    Open();
    Control* arrow = Add(ArrowButton, 20, 30, 0, 0, "");
    Show();
    // No input comes between the press and the release, so WaitEvent has to return for the repeats
    // on the strength of the timer alone. The release in tick 15 comes before the repeat due at
    // 16.
    pc::Input().At(TickMs(10)).Move(CX(arrow), CY(arrow)).Press().At(TickMs(15, 30)).Release();
    std::vector<uint32_t> ticks;
    for (const Seen& s : Run()) {
        EXPECT_EQ(s.kind, Changed);
        ticks.push_back(s.tick);
    }
    std::vector<uint32_t> expected = {10, 12, 14};
    EXPECT_EQ(ticks, expected);
}

TEST_F(EventTest, WindowRectangleIncludesBothEdges) {
    struct Case {
        int relX, relY;
        EventKind expected;
    };
    // WinW is 300 and the window takes columns 0 to 300, one more than its width; 301 and -1 are
    // outside. The rows go the same way, 0 to 200.
    const std::vector<Case> cases = {
        {WinW, 100, MouseDown},  {WinW + 1, 100, ClickOutside}, {0, 100, MouseDown},
        {-1, 100, ClickOutside}, {150, WinH, MouseDown},        {150, WinH + 1, ClickOutside},
        {150, 0, MouseDown},     {150, -1, ClickOutside},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "relX " << c.relX << " relY " << c.relY);
        Fresh();
        Open();
        Show();
        pc::Input().At(500).Click(SX(c.relX), SY(c.relY));
        Kinds expected = {{c.expected, 0}, {MouseUp, 0}};
        EXPECT_EQ(KindIds(Run()), expected);
    }
}

TEST_F(EventTest, RadioButtonGroup) {
    struct Case {
        const char* name;
        int relX, relY;
        Kinds expected;
        std::vector<uint8_t> states;  // three radio buttons, then the check box
    };
    // Radio buttons at y 30, 50, 70 (x 20..37); a check box overlaps the
    // right part of the first one (x 30..49).
    const std::vector<Case> cases = {
        {"already on", 22, 35, {{MouseDown, 1}, {MouseUp, 1}}, {1, 0, 0, 0}},
        {"second", 22, 55, {{MouseUp, 2}}, {0, 1, 0, 0}},
        {"third", 22, 75, {{MouseUp, 3}}, {0, 0, 1, 0}},
        {"already on, check box beneath", 33, 35, {{Toggled, 4}, {MouseUp, 4}}, {1, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        Open();
        Control* radios[3] = {Add(RadioButton, 20, 30, 1, 0, "ONE"), Add(RadioButton, 20, 50, 0, 0, "TWO"),
                              Add(RadioButton, 20, 70, 0, 0, "THREE")};
        // Added last, so it has id 4. At x 33 both the first radio button and the box are hit: the
        // button is on already and lets the press through, and the box toggles. At x 22 there is
        // no box, and the press comes out as MouseDown.
        Control* box = Add(CheckBox, 30, 30, 0, 0, "");
        for (int i = 0; i < 3; ++i) {
            radios[i]->groupSize = 2;
            int k = 0;
            for (int j = 0; j < 3; ++j) {
                // Ids count from 1 in the order of the Add calls, so index j has id j + 1. For the
                // second button, i = 1, the group becomes 1 and 3.
                if (j != i) radios[i]->group[k++] = int16_t(j + 1);
            }
        }
        Show();
        pc::Input().At(500).Click(SX(c.relX), SY(c.relY));
        EXPECT_EQ(KindIds(Run()), c.expected);
        std::vector<uint8_t> states = {radios[0]->state, radios[1]->state, radios[2]->state, box->state};
        EXPECT_EQ(states, c.states);
    }
}

TEST_F(EventTest, ToggleButtonsAloneFlipAndInAGroupStayOn) {
    Open();
    Control* single = Add(ToggleButton, 20, 30, 60, 0, "SOLO");
    Control* a = Add(ToggleButton, 20, 60, 60, 0, "A");
    Control* b = Add(ToggleButton, 100, 60, 60, 0, "B");
    a->state = 1;
    a->groupSize = 1;
    a->group[0] = b->id;
    b->groupSize = 1;
    b->group[0] = a->id;
    Show();
    pc::Input().At(500).Click(CX(single), CY(single)).At(600).Click(CX(single), CY(single));
    pc::Input().At(700).Click(CX(a), CY(a));
    // The press on A is reported as Toggled although A was on and stays on, so a caller cannot
    // take the event as proof of a change.
    Kinds expected = {{Toggled, 1}, {MouseUp, 1}, {Toggled, 1}, {MouseUp, 1}, {Toggled, 2}, {MouseUp, 2}};
    EXPECT_EQ(KindIds(Run()), expected);
    EXPECT_EQ(single->state, 0);
    EXPECT_EQ(a->state, 1);  // pressed while on: stays on
    EXPECT_EQ(b->state, 0);
    // New input can be queued after Run has used up the script; the second Run then reports just
    // the new click.
    pc::Input().At(800).Click(CX(b), CY(b));
    expected = {{Toggled, 3}, {MouseUp, 3}};
    EXPECT_EQ(KindIds(Run()), expected);
    EXPECT_EQ(a->state, 0);
    EXPECT_EQ(b->state, 1);
}

TEST_F(EventTest, ScrollBarPressesPageOrDrag) {
    struct Case {
        const char* name;
        bool vertical;
        int fromThumb;  // along the bar, relative to the thumb's first pixel
        // One page is 20, so paging from 60 gives 40 or 80. A position still at 60 means that the
        // press took hold of the thumb.
        int16_t expectedPosition;
    };
    // A 100-pixel track, total 200, page 20, position 60: the thumb is
    // drawn 11 pixels long (0..10). The part that drags it starts one
    // pixel before the drawn thumb and ends one pixel before its end;
    // presses before page back, presses after page forward.
    const std::vector<Case> cases = {
        {"vertical, two before the thumb", true, -2, 40},
        {"vertical, one before the thumb", true, -1, 60},
        {"vertical, next to last thumb pixel", true, 9, 60},
        {"vertical, last thumb pixel", true, 10, 80},
        {"horizontal, two before the thumb", false, -2, 40},
        {"horizontal, one before the thumb", false, -1, 60},
        {"horizontal, next to last thumb pixel", false, 9, 60},
        {"horizontal, last thumb pixel", false, 10, 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        Open();
        Control* bar = c.vertical ? Add(ScrollBar, 40, 30, 16, 103) : Add(ScrollBar, 20, 150, 107, 14);
        bar->vertical = c.vertical ? 1 : 0;
        bar->position = 60;
        bar->total = 200;
        bar->page = 20;
        Show();
        // The thumb takes the page's share of the track: 100 * 20 / 200 = 10. The offsets in the
        // cases are worked out for this length, so a different one stops the test.
        ASSERT_EQ(bar->thumbLength, 10);
        // The thumb's first pixel along the bar, relative to the window.
        int thumb = c.vertical ? bar->y + 2 + bar->thumbOffset : bar->x + 4 + bar->thumbOffset;
        int16_t x = c.vertical ? CX(bar) : SX(thumb + c.fromThumb);
        int16_t y = c.vertical ? SY(thumb + c.fromThumb) : CY(bar);
        pc::Input().At(500).Click(x, y);
        // A page press leaves the release to be reported; a drag takes it.
        Kinds expected = {{Changed, 1}};
        if (c.expectedPosition != 60) expected.push_back({MouseUp, 1});
        EXPECT_EQ(KindIds(Run()), expected);
        EXPECT_EQ(bar->position, c.expectedPosition);
        EXPECT_EQ(bar->state, 0);
        EXPECT_FALSE(Gui->tracking);
    }
}

TEST_F(EventTest, InactiveScrollBarIgnoresPresses) {
    Open();
    Control* bar = Add(ScrollBar, 40, 30, 16, 103);
    // An inactive bar does not track: the press comes back as a plain MouseDown that still names
    // the bar by its id 1, and the release follows as MouseUp.
    bar->active = 0;
    Show();
    pc::Input().At(500).Click(CX(bar), CY(bar));
    Kinds expected = {{MouseDown, 1}, {MouseUp, 1}};
    EXPECT_EQ(KindIds(Run()), expected);
}

TEST_F(EventTest, DraggingTheThumbFollowsTheMouse) {
    struct Case {
        int d;
        int16_t expected;
    };
    // 150 units over a 100-pixel track: 1.5 per pixel, truncated toward 0.
    const std::vector<Case> cases = {{7, 40}, {-7, 20}, {1, 31}, {-1, 29}, {0, 30}, {200, 135}, {-200, 0}};
    // From 30, a move of 7 pixels adds 10.5, cut to 10, and gives 40; -7 gives 20 by the same cut.
    // Large moves stop at 0 and at total - page = 150 - 15 = 135.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "moved " << c.d);
        Fresh();
        Open();
        Control* bar = Add(ScrollBar, 40, 30, 16, 103);
        bar->position = 30;
        bar->total = 150;
        bar->page = 15;
        Show();
        int16_t x = CX(bar);
        int16_t y = SY(bar->y + 2 + bar->thumbOffset + bar->thumbLength / 2);
        // The mouse goes there in two steps, yet one Changed is expected for the whole drag. With
        // 200 and -200 it leaves the window, and the bar must keep following it.
        pc::Input().At(500).Move(x, y).Press().After(40).Move(x, int16_t(y + c.d / 2))
            .After(40).Move(x, int16_t(y + c.d)).After(40).Release();
        Kinds expected = {{Changed, 1}};
        EXPECT_EQ(KindIds(Run()), expected);
        EXPECT_EQ(bar->position, c.expected);
        EXPECT_EQ(bar->state, 0);
        // The thumb is drawn where the position puts it, black again.
        int thumbY = bar->y + 2 + bar->thumbOffset + bar->thumbLength / 2;
        EXPECT_EQ(pc::ScreenPixel(CX(bar), SY(thumbY)), 0);
        if (c.d == 7) SavePng("thumb_dragged");
    }
}

}  // namespace
