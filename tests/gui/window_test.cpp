// Window and control records: placement, numbering, hot keys, the kinds'
// adjustments, the window stack and its saved backgrounds.
#include <gtest/gtest.h>

#include <string>

#include "gui/screen.h"
#include "gui/window.h"
#include "platform/heap.h"
#include "platform/machine.h"
#include "platform/mouse.h"
#include "screen_fixture.h"

namespace {

using WindowTest = ScreenTest;

// Controls of a window in list order.
std::vector<Control*> ControlsOf(const Window* window) {
    std::vector<Control*> list;
    // The walk ends at the null link of the last control, so the vector's index is the position in
    // the window's list.
    for (Control* c = window->firstControl; c != nullptr; c = c->next) list.push_back(c);
    return list;
}

// Each case opens a window and compares the corner it got with the one asked for. Horizontally the
// frame keeps 2 pixels free at both sides, so a width of 200 allows x from 2 to 437. Vertically
// there is no margin: a height of 100 allows y from 0 to 249, and 249 + 100 puts the bottom edge
// on row 349. The size itself must come out unchanged, since a window is moved and not shrunk.
TEST_F(WindowTest, OpenWindowKeepsTheFrameOnScreen) {
    struct Case {
        int16_t x, y, width, height;
        int16_t wantX, wantY;
    } cases[] = {
        {500, 10, 200, 100, 437, 10},   // 639 - 2 - 200
        {0, 10, 200, 100, 2, 10},
        {-40, 10, 200, 100, 2, 10},
        {437, 10, 200, 100, 437, 10},   // just fits
        {100, 300, 200, 100, 100, 249}, // bottom edge at maxY
        {100, 249, 200, 100, 100, 249},
        {100, -7, 200, 100, 100, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        Window* w = nullptr;
        OpenWindow(w, c.x, c.y, c.width, c.height, 0, "T");
        // A null window ends the test here, before the lines below read through it.
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->x, c.wantX);
        EXPECT_EQ(w->y, c.wantY);
        EXPECT_EQ(w->width, c.width);
        EXPECT_EQ(w->height, c.height);
        // The window was never shown, so it is released with FreeUnshownWindow instead of
        // CloseWindow.
        FreeUnshownWindow(w);
    }
}

// The list order is fixed: the title bar if there is one, then the close button if there is one,
// then the controls the caller adds. The two built-in controls carry the negative ids -1 and -2
// and do not count in controlCount, so the caller's numbering starts at 1 whatever the flags are.
TEST_F(WindowTest, OpenWindowCreatesTitleBarAndCloseButtonByFlags) {
    struct Case {
        uint16_t flags;
        bool titleBar, closeButton;
    } cases[] = {{0, true, false}, {WinNoTitle, false, false}, {WinCloseButton, true, true},
                 {WinNoTitle | WinCloseButton, false, true}, {WinCloseButton | WinNoSave, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("flags " + std::to_string(c.flags));
        Window* w = nullptr;
        // A title of 50 characters checks the cut to 40 along the way, also for windows that get
        // no title bar.
        OpenWindow(w, 50, 50, 200, 100, c.flags, std::string(50, 'x'));
        EXPECT_EQ(w->title, std::string(40, 'x'));
        EXPECT_EQ(w->flags, c.flags);
        EXPECT_EQ(w->controlCount, 0);
        EXPECT_EQ(w->savedImage, nullptr);
        Control* first = nullptr;
        AddControl(w, first, Button, 10, 30, 50, 0, "One");
        Control* second = nullptr;
        AddControl(w, second, Button, 10, 50, 50, 0, "Two");
        EXPECT_EQ(first->id, 1);
        EXPECT_EQ(second->id, 2);

        std::vector<Control*> list = ControlsOf(w);
        // Index of the next control expected; it moves on by one for each built-in control the
        // flags ask for, so the caller's two end up at 0, 1 or 2 and the place after.
        size_t at = 0;
        if (c.titleBar) {
            ASSERT_GT(list.size(), at);
            EXPECT_EQ(list[at]->kind, TitleBar);
            EXPECT_EQ(list[at]->id, -1);
            EXPECT_EQ(list[at]->ownerWindow, w);
            ++at;
        }
        if (c.closeButton) {
            ASSERT_GT(list.size(), at);
            Control* close = list[at];
            EXPECT_EQ(close->kind, Button);
            EXPECT_EQ(close->id, -2);
            // 27 is the code of the Esc key, so Esc works the close button.
            EXPECT_EQ(close->hotKey, 27);
            EXPECT_EQ(close->x, 0);
            EXPECT_EQ(close->y, 0);
            EXPECT_EQ(close->width, 22);
            EXPECT_EQ(close->height, 12);
            EXPECT_EQ(close->caption, std::string(1, static_cast<char>(254)));
            ++at;
        }
        // The exact size matters: a built-in control created against the flags would make the list
        // longer even if the ones checked above were right.
        ASSERT_EQ(list.size(), at + 2);
        EXPECT_EQ(list[at], first);
        EXPECT_EQ(list[at + 1], second);
        FreeUnshownWindow(w);
    }
}

// Several kinds read width or height as something else. A check box or radio button takes its
// state from the low byte of width, so 0x100 gives state 0. Text and number fields take a length
// in characters: 10 gives a width of 98 and 3 gives 42, both 8 per character plus 18. The hot key
// is the character after the last underscore in upper case, or 255 if there is none. Positions are
// clamped against the 300 by 200 window with the final size: the check box at 295 becomes 20 wide
// and moves to 280.
TEST_F(WindowTest, AddControlAdjustsAndClampsEachKind) {
    Window* w = nullptr;
    OpenWindow(w, 100, 50, 300, 200, WinNoTitle, "");
    struct Case {
        const char* name;
        ControlKind kind;
        int16_t x, y, width, height;
        std::string caption;
        int16_t wantX, wantY, wantWidth, wantHeight;
        uint8_t hotKey, state, enabled;
    } cases[] = {
        {"hot key in the middle", Button, 10, 20, 60, 0, "A_ll", 10, 20, 60, 14, 'L', 0, 1},
        {"hot key first", Button, 10, 20, 60, 16, "_Continue", 10, 20, 60, 16, 'C', 0, 1},
        {"underscore last", Button, 10, 20, 60, 14, "End_", 10, 20, 60, 14, 255, 0, 1},
        {"last underscore wins", Button, 10, 20, 60, 14, "_a_b", 10, 20, 60, 14, 'B', 0, 1},
        {"no underscore", Button, 10, 20, 60, 14, "Plain", 10, 20, 60, 14, 255, 0, 1},
        {"label has no hot key", Label, 10, 20, 60, 30, "_Label", 10, 20, 60, 30, 255, 0, 0},
        {"toggle", ToggleButton, 10, 20, 60, 0, "_Grid", 10, 20, 60, 14, 'G', 0, 1},
        {"check box", CheckBox, 10, 20, 1, 99, "_Tick", 10, 20, 20, 14, 'T', 1, 1},
        {"check box off", CheckBox, 10, 20, 0x100, 99, "Tick", 10, 20, 20, 14, 255, 0, 1},
        {"radio button", RadioButton, 10, 20, 1, 99, "R_adio", 10, 20, 18, 14, 'A', 1, 1},
        {"text field", TextField, 10, 20, 10, 99, "Name", 10, 20, 98, 14, 255, 0, 1},
        {"number field", NumberField, 10, 20, 3, 42, "Count", 10, 20, 42, 14, 255, 0, 1},
        {"scroll bar", ScrollBar, 10, 20, 16, 80, "", 10, 20, 16, 80, 255, 0, 1},
        {"arrow button", ArrowButton, 10, 20, 1, 0, "", 10, 20, 19, 16, 255, 0, 1},
        {"list item", ListItem, 10, 20, 200, 1, "Entry", 10, 20, 200, 11, 255, 1, 1},
        {"drop button", DropButton, 10, 20, 5, 5, "_x", 10, 20, 20, 14, 'X', 0, 1},
        {"left of the window", Button, -5, 20, 60, 14, "B", 0, 20, 60, 14, 255, 0, 1},
        {"out on the right", Button, 280, 20, 60, 14, "B", 240, 20, 60, 14, 255, 0, 1},
        {"exactly at the right", Button, 240, 20, 60, 14, "B", 240, 20, 60, 14, 255, 0, 1},
        {"above the window", Button, 10, -3, 60, 14, "B", 10, 0, 60, 14, 255, 0, 1},
        {"below the window", Button, 10, 195, 60, 14, "B", 10, 186, 60, 14, 255, 0, 1},
        {"after the kind's size", CheckBox, 295, 10, 1, 0, "C", 280, 10, 20, 14, 255, 1, 1},
    };
    int16_t id = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Control* control = nullptr;
        AddControl(w, control, c.kind, c.x, c.y, c.width, c.height, c.caption);
        ASSERT_NE(control, nullptr);
        // Ids follow the order of adding, without gaps, whatever the kind is.
        EXPECT_EQ(control->id, ++id);
        EXPECT_EQ(control->kind, c.kind);
        EXPECT_EQ(control->x, c.wantX);
        EXPECT_EQ(control->y, c.wantY);
        EXPECT_EQ(control->width, c.wantWidth);
        EXPECT_EQ(control->height, c.wantHeight);
        EXPECT_EQ(control->hotKey, c.hotKey);
        EXPECT_EQ(control->state, c.state);
        EXPECT_EQ(control->enabled, c.enabled);
        EXPECT_EQ(control->redraw, 1);
        EXPECT_EQ(control->userData, nullptr);
        // A new control is the tail of the list when AddControl returns.
        EXPECT_EQ(control->next, nullptr);
        // A drop button replaces the caption it is given with its own sign; the next test checks
        // which.
        if (c.kind != DropButton) {
            EXPECT_EQ(control->caption, c.caption);
        }
    }
    // The window was opened with WinNoTitle and without WinCloseButton, so the list holds the
    // controls of the table and nothing else.
    EXPECT_EQ(ControlsOf(w).size(), std::size(cases));
    FreeUnshownWindow(w);
}

// One variable is reused for all the controls. Nothing is lost by overwriting it, because each
// control stays linked in the window's list and is released with the window.
TEST_F(WindowTest, AddControlFillsTheKindSpecificPart) {
    Window* w = nullptr;
    OpenWindow(w, 100, 50, 300, 200, 0, "");
    Control* c = nullptr;

    AddControl(w, c, NumberField, 10, 20, 3, 42, "Count");
    // The two 42s are unrelated: this width comes from the length 3, while the 42 passed as height
    // becomes the field's starting value and text.
    EXPECT_EQ(c->width, 42);
    EXPECT_EQ(c->text, "42");
    EXPECT_EQ(c->value, 42);
    EXPECT_EQ(c->maxLength, 3);
    AddControl(w, c, NumberField, 10, 20, 0x105, -17, "");
    EXPECT_EQ(c->maxLength, 5);  // the low byte
    EXPECT_EQ(c->text, "-17");
    EXPECT_EQ(c->value, -17);

    // Unlike a number field, a text field starts empty: the 3 passed as height turns up neither as
    // text nor as a value.
    AddControl(w, c, TextField, 10, 20, 12, 3, "Name");
    EXPECT_EQ(c->maxLength, 12);
    EXPECT_EQ(c->text, "");

    AddControl(w, c, Label, 10, 20, 100, 30, "Text");
    EXPECT_EQ(c->textColour, 15);
    EXPECT_EQ(c->frameStyle, 0);

    AddControl(w, c, ScrollBar, 10, 20, 16, 80, "");
    EXPECT_EQ(c->vertical, 1);
    EXPECT_EQ(c->position, 0);
    EXPECT_EQ(c->total, 10);
    EXPECT_EQ(c->page, 5);
    EXPECT_EQ(c->active, 1);

    // Only the low byte of width is kept as the direction, so 0x102 gives 2.
    for (int16_t direction : {0, 1, 0x102}) {
        AddControl(w, c, ArrowButton, 10, 20, direction, 0, "");
        EXPECT_EQ(c->direction, direction & 0xFF);
    }

    AddControl(w, c, DropButton, 10, 20, 0, 0, "ignored");
    EXPECT_EQ(c->caption, std::string(1, static_cast<char>(31)));

    for (ControlKind kind : {ToggleButton, RadioButton, ListItem}) {
        AddControl(w, c, kind, 10, 20, 30, 0, "G");
        EXPECT_EQ(c->groupSize, 0);
    }

    // The caption is cut to 40 characters before the underscore is looked for. Here 45 letters
    // stand in front of it, so both the underscore and the z are gone and no hot key is set.
    AddControl(w, c, Button, 10, 20, 60, 0, std::string(45, 'b') + "_z");
    EXPECT_EQ(c->caption, std::string(40, 'b'));  // cut before the hot key
    EXPECT_EQ(c->hotKey, 255);
    FreeUnshownWindow(w);
}

// Every character counts 8 pixels, the underscore of a hot key included, so "A_ll" is 32 wide. A
// line break at the end opens one more, empty line: "abcde\nx\n" has 3 lines, and its longest has
// 5 characters or 40 pixels. An empty text is still one line.
TEST(MeasureText, CountsLinesAndTheLongestLine) {
    struct Case {
        std::string text;
        int16_t width, lines;
    } cases[] = {
        {"", 0, 1}, {"abc", 24, 1}, {"A_ll", 32, 1}, {"ab\ncdef", 32, 2},
        {"abcde\nx\n", 40, 3}, {"\n\n", 0, 3},
    };
    for (const Case& c : cases) {
        // Starting at -1 makes a result that was never written show up, even where 0 is expected.
        int16_t width = -1, lines = -1;
        MeasureText(c.text, width, lines);
        EXPECT_EQ(width, c.width) << c.text;
        EXPECT_EQ(lines, c.lines) << c.text;
    }
}

// Offset and length are shares of the track, rounded down: position 5 and page 10 of 100 on 40
// pixels give offset 2 and length 4. The thumb is cut so that it ends inside the track: at offset
// 20 a length of 20 becomes 19. A page of 1 in 100 would round to 0 and is raised to 1.
TEST_F(WindowTest, SetScrollBarClampsAndSizesTheThumb) {
    Window* w = nullptr;
    OpenWindow(w, 100, 50, 300, 200, 0, "Scroll");
    Control* vertical = nullptr;
    AddControl(w, vertical, ScrollBar, 20, 30, 16, 43, "");  // track 40
    Control* horizontal = nullptr;
    AddControl(w, horizontal, ScrollBar, 60, 30, 87, 14, "");  // track 80
    // AddControl makes every scroll bar here vertical, so the direction is changed by hand, before
    // the window is first drawn.
    horizontal->vertical = 0;
    ShowWindow(w);

    struct Case {
        int16_t position, total, page;
        int16_t wantPosition;
        int16_t offset, length;  // for the 40-pixel track
    } cases[] = {
        {8, 10, 5, 5, 20, 19},   // clamped to total - page; thumb ends at the track's end
        {0, 3, 5, 0, 0, 39},     // page beyond total: full-length thumb
        {0, 10, 5, 0, 0, 20},
        {2, 10, 5, 2, 8, 20},
        {-4, 10, 5, 0, 0, 20},
        {5, 100, 10, 5, 2, 4},
        {0, 100, 1, 0, 0, 1},    // at least one pixel
        {3, 0, 0, 0, 0, 1},      // empty: total taken as 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.position) + "/" + std::to_string(c.total) + "/" + std::to_string(c.page));
        SetScrollBar(w, vertical, c.position, c.total, c.page);
        EXPECT_EQ(vertical->position, c.wantPosition);
        // Only the position is corrected. Total and page are stored as given, even a total of 0
        // that is counted as 1 for the thumb.
        EXPECT_EQ(vertical->total, c.total);
        EXPECT_EQ(vertical->page, c.page);
        EXPECT_EQ(vertical->thumbOffset, c.offset);
        EXPECT_EQ(vertical->thumbLength, c.length);
        // The horizontal bar's track is twice as long.
        SetScrollBar(w, horizontal, c.position, c.total, c.page);
        EXPECT_EQ(horizontal->position, c.wantPosition);
        // The smaller track's offset was rounded down before doubling, so one pixel of difference
        // is allowed.
        EXPECT_NEAR(horizontal->thumbOffset, 2 * c.offset, 1);
    }
    CloseWindow(w);
}

// The pixels compared are chosen so that the upper window, at 60 to 210 across and 60 to 140 down,
// covers none of the lower window's. The held button starts at 320, 170 and the title band is read
// at 320, 25. A changed colour there therefore comes from redrawing the lower window, not from the
// upper one lying over it.
TEST_F(WindowTest, ShowWindowDeactivatesTheWindowBelow) {
    Window* below = nullptr;
    OpenWindow(below, 20, 20, 400, 200, 0, "Below");
    Control* pressed = nullptr;
    AddControl(below, pressed, Button, 300, 150, 80, 0, "Held");
    Control* arrow = nullptr;
    AddControl(below, arrow, ArrowButton, 270, 150, 0, 0, "");
    Control* toggle = nullptr;
    AddControl(below, toggle, ToggleButton, 200, 150, 60, 0, "On");
    ShowWindow(below);
    EXPECT_EQ(Gui->topWindow, below);
    EXPECT_TRUE(below->flags & WinActive);
    EXPECT_EQ(below->previous, nullptr);
    EXPECT_EQ(pc::ScreenPixel(below->x + 10, below->y + 5), 9);

    pressed->state = 1;
    DrawControl(below, pressed);
    EXPECT_EQ(pc::ScreenPixel(below->x + 300 + 3, below->y + 150 + 2), 11);
    arrow->state = 1;
    toggle->state = 1;
    // Together with the states set above, this imitates a mouse button held down on a control.
    // Showing another window has to end that press, or the tracking would go on with a control of
    // an inactive window.
    Gui->tracking = true;
    Gui->currentControl = pressed;

    Window* top = nullptr;
    OpenWindow(top, 60, 60, 150, 80, 0, "Top");
    ShowWindow(top);
    EXPECT_EQ(Gui->topWindow, top);
    EXPECT_EQ(top->previous, below);
    EXPECT_TRUE(top->flags & WinActive);
    EXPECT_FALSE(below->flags & WinActive);
    EXPECT_FALSE(Gui->tracking);
    EXPECT_EQ(Gui->currentControl, nullptr);
    EXPECT_EQ(pressed->state, 0);
    EXPECT_EQ(arrow->state, 0);
    EXPECT_EQ(toggle->state, 1);  // toggles keep their state
    // The lower window's band is grey now where it shows; the pressed
    // button is raised again (its face light grey, not the pressed grey).
    EXPECT_EQ(pc::ScreenPixel(below->x + 300, below->y + 5), 7);
    EXPECT_EQ(pc::ScreenPixel(below->x + 300 + 3, below->y + 150 + 2), 7);
    EXPECT_EQ(pc::ScreenPixel(top->x + 75, top->y + 1), 9);

    CloseWindow(top);
    EXPECT_EQ(Gui->topWindow, below);
    EXPECT_TRUE(below->flags & WinActive);
    EXPECT_EQ(pc::ScreenPixel(below->x + 300, below->y + 5), 9);
    Window* last = below;
    CloseWindow(last);
    EXPECT_EQ(Gui->topWindow, nullptr);
    EXPECT_TRUE(pc::MouseCursorVisible());
}

// Corners are inclusive: a window 120 wide and 60 high at 100, 100 covers columns 100 to 220 and
// rows 100 to 160, which makes 121 by 61 pixels. The three single pixels afterwards lie one step
// outside the left, right and bottom edges and must still show the stripes.
TEST_F(WindowTest, WindowWithoutSavedBackgroundIsWipedInTheBackgroundColour) {
    PaintStripes();
    BackgroundColour = 6;
    uint32_t heap = pc::HeapUsed();
    Window* w = nullptr;
    OpenWindow(w, 100, 100, 120, 60, WinNoSave, "Plain");
    ShowWindow(w);
    EXPECT_EQ(w->savedImage, nullptr);
    // Window records do not count in the machine's heap, only saved backgrounds do, so the figure
    // taken before opening must still hold.
    EXPECT_EQ(pc::HeapUsed(), heap);
    CloseWindow(w);
    EXPECT_EQ(w, nullptr);
    EXPECT_EQ(CountColour(100, 100, 220, 160, 6), 121 * 61);
    EXPECT_NE(pc::ScreenPixel(99, 100), 6);
    EXPECT_NE(pc::ScreenPixel(221, 160), 6);
    EXPECT_NE(pc::ScreenPixel(100, 161), 6);
}

// No fixture is used, because it would open the screen. The window can be created and freed
// without one, but showing it must leave it inactive and save nothing.
TEST(ShowWindow, DoesNothingWhileTheScreenIsClosed) {
    StartFresh();
    uint32_t heap = pc::HeapUsed();
    Window* w = nullptr;
    OpenWindow(w, 100, 100, 120, 60, 0, "Early");
    ShowWindow(w);
    EXPECT_EQ(w->savedImage, nullptr);
    EXPECT_FALSE(w->flags & WinActive);
    EXPECT_EQ(pc::HeapUsed(), heap);
    FreeUnshownWindow(w);
}

TEST_F(WindowTest, NoMemoryForTheBackgroundEndsTheProgram) {
    uint32_t heapAtStart = pc::HeapUsed();
    Window* below = nullptr;
    OpenWindow(below, 20, 20, 300, 200, 0, "Below");
    ShowWindow(below);
    // The bounds are inclusive and match a window of 200 by 100, so this is the size of the
    // background the last window will ask for. A budget one byte short of it makes exactly that
    // request fail.
    uint32_t imageSize = gfx::ImageSize(0, 0, 200, 100);
    // Room for everything so far and a little, not for another background.
    pc::SetHeapBudget(pc::HeapUsed() + imageSize - 1);

    // A window that saves nothing still opens.
    Window* plain = nullptr;
    OpenWindow(plain, 50, 50, 200, 100, WinNoSave, "Plain");
    ShowWindow(plain);
    EXPECT_EQ(Gui->topWindow, plain);
    CloseWindow(plain);

    Window* w = nullptr;
    OpenWindow(w, 50, 50, 200, 100, 0, "Too much");
    // No exit code is -1, so the value tells a ShowWindow that simply returned from one that ended
    // the program.
    int code = -1;
    try {
        ShowWindow(w);
    } catch (const pc::ProgramExit& exit) {
        code = exit.code;
    }
    EXPECT_EQ(code, 1);
    EXPECT_EQ(pc::TextOutput(), "Error: Memory exhaustion...\n");
    EXPECT_FALSE(ScreenOpen);
    EXPECT_EQ(Gui, nullptr);
    EXPECT_EQ(pc::BiosGetVideoMode(), 0x03);
    // The window below was closed and freed; the one that failed to show
    // was freed too (the leak checker of the sanitizer build sees it).
    EXPECT_EQ(pc::HeapUsed(), heapAtStart);
}

}  // namespace
