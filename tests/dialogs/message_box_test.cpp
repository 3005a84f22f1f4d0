// Message, number and text boxes: their sizes, places, buttons, keys and
// results.
#include "dialog_fixture.h"
#include "gui/control_names.h"

using namespace dlgtest;

namespace {

// What a dialog looked like when it was shown.
struct Seen {
    int shown = 0;
    Window window{};
    struct Part {
        int16_t id;
        ControlKind kind;
        int16_t x, y, width, height;
        std::string caption;
        std::string text;
        int32_t value;
        uint8_t maxLength;
    };
    std::vector<Part> controls;  // the caller's controls (identifier > 0)
};

void Record(Seen& seen, Window* w) {
    ++seen.shown;
    seen.window = *w;
    seen.controls.clear();
    for (Control* c = w->firstControl; c; c = c->next)
        if (c->id > 0)
            seen.controls.push_back({c->id, c->kind, c->x, c->y, c->width, c->height, c->caption, c->text,
                                     c->value, c->maxLength});
}

// The button that confirms and the one that does not: the first and
// second caption of a message box, " _Ok " and "_Cancel" of an input box.
Control* AnswerButton(Window* w, bool confirm) {
    if (w->title == "Enter number" || w->title == "Enter text")
        return NamedControl(w, confirm ? EntryControl::Ok : EntryControl::Cancel);
    return NamedControl(w, confirm ? MessageControl::First : MessageControl::Second);
}

// A script in a small language, run once the dialog is shown: characters
// are keys, except '@' (a click on the button that confirms) and '#' (a
// click on the other one). Each input comes 60 ms after the previous one.
void Play(Window* w, const std::string& script) {
    pc::Script& s = FromNow(60);
    for (char ch : script) {
        if (ch == '#' || ch == '@') {
            ClickControl(s, w, AnswerButton(w, ch == '@'), 10, 5);
        } else {
            s.Key(static_cast<uint8_t>(ch));
        }
        s.After(60);
    }
}

using MessageBoxTest = DialogTest;

TEST_F(MessageBoxTest, PlaceDialogByPlacement) {
    Window parent{};
    parent.x = 100;
    parent.y = 50;
    parent.width = 300;
    parent.height = 201;
    const struct {
        uint8_t placement;
        int16_t x, y;
    } cases[] = {
        {0, 150 + 100 - 50, 100 + 50 - 30},
        {1, 319 - 50, 174 - 30},
        {2, 15, 15},
    };
    for (const auto& c : cases) {
        DialogPlacement = c.placement;
        int16_t x = -1, y = -1;
        PlaceDialog(&parent, 101, 61, x, y);
        EXPECT_EQ(x, c.x) << int(c.placement);
        EXPECT_EQ(y, c.y) << int(c.placement);
    }
}

TEST_F(MessageBoxTest, LayoutOfOneAndTwoButtonBoxes) {
    struct Case {
        std::string text, first, second;
        int16_t x, y, width, height;
        std::string title;
        std::vector<std::array<int16_t, 4>> buttons;  // x, y, width, height
    };
    const Case cases[] = {
        // Two lines, the longer of 30 characters.
        {"Are you sure?\nThis will destroy all changes!", "_Yes", "_No", 178, 133, 282, 83, "Request",
         {{8, 63, 48, 14}, {234, 63, 40, 14}}},
        {"Cannot find directory!", "_Continue", "", 210, 138, 218, 73, "Information", {{65, 53, 88, 14}}},
        {"Are you sure you wish to quit?", "_YES", "_NO", 178, 138, 282, 73, "Request",
         {{8, 53, 48, 14}, {234, 53, 40, 14}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Seen seen;
        int frameChecks = 0;
        OnDialogShown() = [&](Window* w) {
            Record(seen, w);
            if (c.height == 83) {
                // The raised frame: light left and top edges, dark right
                // and bottom ones, the background just outside.
                EXPECT_EQ(pc::ScreenPixel(178, 133), 15);
                EXPECT_EQ(pc::ScreenPixel(179, 200), 15);
                EXPECT_EQ(pc::ScreenPixel(300, 133), 15);
                EXPECT_EQ(pc::ScreenPixel(178, 216), 15);
                EXPECT_EQ(pc::ScreenPixel(300, 216), 8);
                EXPECT_EQ(pc::ScreenPixel(460, 200), 8);
                EXPECT_EQ(pc::ScreenPixel(459, 200), 8);
                EXPECT_EQ(pc::ScreenPixel(177, 200), 0);
                EXPECT_EQ(pc::ScreenPixel(461, 200), 0);
                EXPECT_EQ(pc::ScreenPixel(300, 217), 0);
                // The title bar in the active colour, the sunken text panel
                // filled with colour 11.
                EXPECT_EQ(pc::ScreenPixel(182, 137), 9);
                EXPECT_EQ(pc::ScreenPixel(178 + 12, 133 + 20), 11);
                ++frameChecks;
                pc::SaveScreenPng(OutputPath("message_box_two_lines.png"));
            }
            FromNow(50).Key(13);
        };
        EXPECT_TRUE(MessageBox(nullptr, c.text, c.first, c.second));
        ASSERT_EQ(seen.shown, 1);
        EXPECT_EQ(seen.window.x, c.x);
        EXPECT_EQ(seen.window.y, c.y);
        EXPECT_EQ(seen.window.width, c.width);
        EXPECT_EQ(seen.window.height, c.height);
        EXPECT_EQ(seen.window.title, c.title);
        EXPECT_EQ(seen.window.flags & (WinNoTitle | WinCloseButton), 0);
        ASSERT_EQ(seen.controls.size(), c.buttons.size());
        for (size_t i = 0; i < c.buttons.size(); ++i) {
            EXPECT_EQ(seen.controls[i].id, int16_t(i == 0 ? MessageControl::First : MessageControl::Second));
            EXPECT_EQ(seen.controls[i].kind, Button);
            EXPECT_EQ(seen.controls[i].caption, i == 0 ? c.first : c.second);
            EXPECT_EQ(seen.controls[i].x, c.buttons[i][0]);
            EXPECT_EQ(seen.controls[i].y, c.buttons[i][1]);
            EXPECT_EQ(seen.controls[i].width, c.buttons[i][2]);
            EXPECT_EQ(seen.controls[i].height, c.buttons[i][3]);
        }
        EXPECT_EQ(frameChecks, c.height == 83 ? 1 : 0);
        // Closed again: nothing left on the screen or the window stack.
        EXPECT_EQ(Gui->topWindow, nullptr);
        EXPECT_EQ(pc::ScreenPixel(c.x, c.y + 20), 0);
        ExpectAllInputUsed();
    }
}

TEST_F(MessageBoxTest, AnswersByKeyHotKeyAndButton) {
    struct Case {
        std::string second;
        std::string script;
        bool expected;
    };
    const Case cases[] = {
        {"_NO", "\r", true},     {"_NO", "\x1b", false},  {"_NO", "y", true},    {"_NO", "n", false},
        {"_NO", "N", false},     {"_NO", "x\r", true},    {"_NO", "@", true},    {"_NO", "#", false},
        {"_NO", "q\x1b", false}, {"", "\r", true},        {"", "\x1b", false},   {"", "@", true},
        {"", "c", true},         {"", "zy\x1b", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("second '" + c.second + "', script '" + c.script + "'");
        OnDialogShown() = [&](Window* w) { Play(w, c.script); };
        EXPECT_EQ(MessageBox(nullptr, "Question?", c.second.empty() ? "_Continue" : "_YES", c.second),
                  c.expected);
        ExpectAllInputUsed();
    }
}

TEST_F(MessageBoxTest, PlacedOverTheParentWhenPlacementIsZero) {
    DialogPlacement = 0;
    Window* parent = nullptr;
    OpenWindow(parent, 20, 30, 200, 100, 0, "Parent");
    ShowWindow(parent);
    Seen seen;
    OnDialogShown() = [&](Window* w) {
        Record(seen, w);
        FromNow(50).Key(13);
    };
    // "Hi" is 16 pixels wide: the box is 58 x 73.
    MessageBox(parent, "Hi", "_Ok", "");
    EXPECT_EQ(seen.window.x, 100 + 20 - 29);
    EXPECT_EQ(seen.window.y, 50 + 30 - 36);
    EXPECT_EQ(Gui->topWindow, parent);
    CloseWindow(parent);
}

TEST_F(MessageBoxTest, EnterNumberKeepsWithinLimits) {
    struct Case {
        int32_t value;
        std::string script;
        int32_t expected;
    };
    // Limits 3 to 20; the field starts with the value, the cursor after it.
    const Case cases[] = {
        {7, "\b12\r", 12},
        // 25 is refused without a word: the dialog stays open and "_Cancel"
        // then returns the value passed in, not the typed one.
        {7, "\b25\r#", 7},
        {7, "\b25\r\b\b9\r", 9},
        // Esc ending the editing counts as OK, with the same check.
        {7, "\b15\x1b", 15},
        {7, "\b25\x1b\b\b4\x1b", 4},
        {7, "\b5@", 5},
        {7, "\b2@#", 7},
        {7, "\b2@\b3@", 3},
        // Letters do not reach the field, and the Cancel hot key does not
        // work while the field is edited.
        {7, "\bc8\r", 8},
        {7, "#", 7},
        {7, "\r", 7},
        // An empty text is 0: refused as well.
        {20, "\b\b\r18\r", 18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("script '" + c.script + "'");
        OnDialogShown() = [&](Window* w) { Play(w, c.script); };
        EXPECT_EQ(EnterNumber(nullptr, "Number of coords", c.value, 3, 20), c.expected);
        ExpectAllInputUsed();
    }
}

TEST_F(MessageBoxTest, EnterNumberLayout) {
    struct Case {
        std::string prompt;
        int16_t width, height;
    };
    const Case cases[] = {
        {"Number of coords", 16 * 8 + 60, 114},
        {"N", 120, 114},
        {"Copy points\nfrom frame...", 13 * 8 + 60, 124},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prompt);
        Seen seen;
        OnDialogShown() = [&](Window* w) {
            Record(seen, w);
            if (c.prompt == "Number of coords") pc::SaveScreenPng(OutputPath("enter_number.png"));
            FromNow(50).Key(27);
        };
        EXPECT_EQ(EnterNumber(nullptr, c.prompt, -5, -10, 1000), -5);
        EXPECT_EQ(seen.window.width, c.width);
        EXPECT_EQ(seen.window.height, c.height);
        EXPECT_EQ(seen.window.x, 319 - c.width / 2);
        EXPECT_EQ(seen.window.y, 174 - c.height / 2);
        EXPECT_EQ(seen.window.title, "Enter number");
        ASSERT_EQ(seen.controls.size(), 3u);
        const Seen::Part& ok = seen.controls[0];
        const Seen::Part& cancel = seen.controls[1];
        const Seen::Part& field = seen.controls[2];
        EXPECT_EQ(ok.caption, " _Ok ");
        EXPECT_EQ(ok.x, 8);
        EXPECT_EQ(ok.y, c.height - 20);
        EXPECT_EQ(ok.width, 56);
        EXPECT_EQ(cancel.caption, "_Cancel");
        EXPECT_EQ(cancel.x, c.width - 56 - 24);
        EXPECT_EQ(cancel.width, 72);
        EXPECT_EQ(ok.id, int16_t(EntryControl::Ok));
        EXPECT_EQ(cancel.id, int16_t(EntryControl::Cancel));
        EXPECT_EQ(field.id, int16_t(EntryControl::Field));
        EXPECT_EQ(field.kind, NumberField);
        EXPECT_EQ(field.x, 8);
        EXPECT_EQ(field.y, 50);
        EXPECT_EQ(field.width, c.width - 16);
        EXPECT_EQ(field.maxLength, 10);
        EXPECT_EQ(field.text, "-5");
        EXPECT_EQ(field.value, -5);
    }
}

TEST_F(MessageBoxTest, EnterNumberShowsTheLimits) {
    // The limits panel "Min: 3, Max: 20" (15 characters, 120 pixels) is
    // centred near the bottom: a sunken box from x = 94 - 60 - 8 = 26 to
    // 162, y = 70 to 82 in a 188 x 114 window.
    int checks = 0;
    OnDialogShown() = [&](Window* w) {
        EXPECT_EQ(ScreenAt(w, 26, 76), 8);   // light edge of the sunken style
        EXPECT_EQ(ScreenAt(w, 162, 76), 15); // dark edge
        EXPECT_EQ(ScreenAt(w, 29, 71), 11);  // fill
        EXPECT_EQ(ScreenAt(w, 25, 76), 7);   // window face outside
        ++checks;
        FromNow(50).Key(13);
    };
    EXPECT_EQ(EnterNumber(nullptr, "Number of coords", 3, 3, 20), 3);
    EXPECT_EQ(checks, 1);
}

TEST_F(MessageBoxTest, EnterTextReturnsEditedOrInitialText) {
    struct Case {
        std::string initial;
        uint8_t maxLength;
        std::string script;
        std::string expected;
    };
    const Case cases[] = {
        {"ABC", 12, "D\x1b", "ABCD"},  // Esc ends the editing: accepted
        {"ABC", 12, "D\r", "ABCD"},
        {"ABC", 12, "D#", "ABC"},  // only Cancel gives the initial text back
        {"ABC", 12, "\b\b\bXY@", "XY"},
        {"", 12, "\b\r", ""},
        {"", 12, "Bob\r", "Bob"},
        {"", 3, "ABCDE\r", "ABC"},
        {"ABC", 12, "c\r", "ABCc"},  // the Cancel hot key is just a letter here
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("initial '" + c.initial + "', script '" + c.script + "'");
        OnDialogShown() = [&](Window* w) { Play(w, c.script); };
        EXPECT_EQ(EnterText(nullptr, "Enter new name", c.initial, c.maxLength), c.expected);
        ExpectAllInputUsed();
    }
}

TEST_F(MessageBoxTest, EnterTextLayout) {
    struct Case {
        std::string prompt;
        uint8_t maxLength;
        int16_t width, height;
    };
    const Case cases[] = {
        {"Enter new name", 12, 14 * 8 + 60, 94},
        {"N", 12, 130, 94},  // 12 x 9 = 108 is below 130
        {"N", 20, 20 * 9 + 16, 94},
        {"Two\nlines", 12, 130, 104},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prompt);
        Seen seen;
        OnDialogShown() = [&](Window* w) {
            Record(seen, w);
            FromNow(50).Key(13);
        };
        EXPECT_EQ(EnterText(nullptr, c.prompt, "Old", c.maxLength), "Old");
        EXPECT_EQ(seen.window.width, c.width);
        EXPECT_EQ(seen.window.height, c.height);
        EXPECT_EQ(seen.window.title, "Enter text");
        ASSERT_EQ(seen.controls.size(), 3u);
        EXPECT_EQ(seen.controls[2].kind, TextField);
        EXPECT_EQ(seen.controls[2].width, c.width - 16);
        EXPECT_EQ(seen.controls[2].maxLength, c.maxLength);
        EXPECT_EQ(seen.controls[1].x, c.width - 80);
        EXPECT_EQ(seen.controls[1].y, c.height - 20);
    }
}

}  // namespace
