// The event engine driven by the keyboard: hot keys, editing of text and
// number fields, the text cursor, and what WaitEvent does without input.
#include <functional>

#include "events_fixture.h"
#include "platform/keyboard.h"
#include "platform/vga.h"

namespace {

using Kinds = std::vector<KindId>;

// Keys in a compact notation: '^' Home, '$' End, '<' Left, '>' Right,
// '~' Delete, '\b' Backspace, '\r' Enter, '\x1b' Esc; other characters
// as themselves.
void TypeKeys(const std::string& keys) {
    for (char ch : keys) {
        switch (ch) {
            case '^': pc::Input().Ext(pc::kScanHome); break;
            case '$': pc::Input().Ext(pc::kScanEnd); break;
            case '<': pc::Input().Ext(pc::kScanLeft); break;
            case '>': pc::Input().Ext(pc::kScanRight); break;
            case '~': pc::Input().Ext(pc::kScanDelete); break;
            // The cast keeps bytes above 127 positive where char is signed: "\xc8" is sent as 200.
            // Backspace, Enter and Esc also come through here, since their character codes are the
            // keys.
            default: pc::Input().Key(uint8_t(ch)); break;
        }
    }
}

// Pixel colour under the character cell `cell` (1-based) of a field, on
// the row where the text cursor underlines it.
uint8_t UnderlinePixel(const Window* w, const Control* field, int cell, int column) {
    // Cell 1 begins 6 pixels inside the field, so cell 4 begins at 4 * 8 - 2 = 30. Columns 0 to 7
    // lie under the cell itself; column 8 is the first pixel of the next cell.
    return pc::ScreenPixel(w->x + field->x + cell * 8 - 2 + column, w->y + field->y + 11);
}

TEST_F(EventTest, HotKeys) {
    struct Case {
        const char* name;
        // When set, FocusField starts the editing before the script runs, and letters then go into
        // the text instead of being looked up as hot keys.
        bool focusField;
        // A function and not a list of keys, because some cases need clicks, extended keys or
        // pauses, and because the input must be queued after Fresh has started the new machine.
        std::function<void()> script;
        Kinds expected;
        std::string fieldText;
        uint8_t boxState;
    };
    // Controls: 1 "A_ll" button, 2 "_Tick" check box, 3 "_Name" text
    // field holding "xy", 4 disabled "_Off" button; the close button -2.
    const std::vector<Case> cases = {
        {"upper case", false, [] { TypeKeys("L"); }, {{Activated, 1}}, "xy", 0},
        {"lower case", false, [] { TypeKeys("l"); }, {{Activated, 1}}, "xy", 0},
        {"Esc on the close button", false, [] { TypeKeys("\x1b"); }, {{CloseRequest, -2}}, "xy", 0},
        {"check box toggles", false, [] { TypeKeys("tT"); }, {{Toggled, 2}, {Toggled, 2}}, "xy", 0},
        {"text field starts editing at the first character", false, [] { TypeKeys("nQ"); },
         {{KeyPress, 3}}, "Qxy", 0},
        {"no such hot key", false, [] { TypeKeys("z\r"); }, {{KeyPress, 0}, {KeyPress, 0}}, "xy", 0},
        {"disabled button", false, [] { TypeKeys("o"); }, {{KeyPress, 0}}, "xy", 0},
        {"Esc ends the editing first", true, [] { TypeKeys("\x1b\x1b"); },
         {{Activated, 3}, {CloseRequest, -2}}, "xy", 0},
        {"Enter ends the editing", true, [] { TypeKeys("\rl"); }, {{Activated, 3}, {Activated, 1}}, "xy", 0},
        {"hot keys are text while editing", true, [] { TypeKeys("lt"); },
         {{KeyPress, 3}, {KeyPress, 3}}, "xylt", 0},
        {"a press ends the editing", true,
         [] { pc::Input().At(500).Click(SX(250), SY(150)); TypeKeys("t"); },
         {{MouseDown, 3}, {MouseUp, 3}, {Toggled, 2}}, "xy", 1},
        // The scan code of an extended key is no character: Shift+F1 is 84,
        // "T"; Delete 83 and F10 68 match no control here either.
        {"an extended key is no hot key", false,
         [] { pc::Input().Ext(pc::kScanShiftF1).After(50).Ext(pc::kScanDelete).After(50).Ext(pc::kScanF10); },
         {{KeyPress, 0}, {KeyPress, 0}, {KeyPress, 0}}, "xy", 0},
        // 255 is the hot key "none" of the title bar and every control
        // without an underscore: it matches none of them, so the close
        // button is not left pressed for the release of the next click (a
        // quick one, that no poll sees held) to report.
        {"the character 255 presses nothing", false,
         [] { pc::Input().Key(255).After(100).Move(SX(250), SY(150)).After(1).Press().Release(); },
         {{KeyPress, 0}, {MouseDown, 0}, {MouseUp, 0}}, "xy", 0},
        {"the character 255 is nothing in a field", true, [] { pc::Input().Key(255); }, {{KeyPress, 3}}, "xy", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting over closes the previous screen and forgets its window, so button states and
        // focus of one case cannot reach the next, and the control ids start at 1 again.
        Fresh();
        Open(WinCloseButton);
        // The ids in the expected events are the positions in this order of Add calls, so a
        // control inserted in between would shift them.
        Control* all = Add(Button, 20, 30, 60, 0, "A_ll");
        Control* box = Add(CheckBox, 20, 60, 0, 0, "_Tick");
        Control* field = Add(TextField, 100, 90, 8, 0, "_Name");
        Control* off = Add(Button, 20, 120, 60, 0, "_Off");
        off->enabled = 0;
        field->text = "xy";
        Show();
        ASSERT_EQ(all->hotKey, 'L');
        if (c.focusField) FocusField(window, field);
        pc::Input().At(500);
        c.script();
        std::vector<Seen> seen = Run();
        EXPECT_EQ(KindIds(seen), c.expected);
        EXPECT_EQ(field->text, c.fieldText);
        EXPECT_EQ(box->state, c.boxState);
        EXPECT_EQ(all->state, 0);
    }
}

// The window has a close button on purpose: outside editing, Esc would press it and report
// CloseRequest. Here the field must take the key first, report Activated and remove its cursor
// from the screen.
TEST_F(EventTest, EscWhileEditingEndsTheEditingAndErasesTheCursor) {
    Open(WinCloseButton);
    Control* field = Add(TextField, 100, 90, 8, 0, "NAME");
    field->text = "abc";
    Show();
    FocusField(window, field);
    EXPECT_TRUE(Gui->tracking);
    // The cursor counts from 1 and stands behind the last character after FocusField, so "abc"
    // gives 3 + 1 = 4.
    EXPECT_EQ(Gui->cursor, 4);
    EXPECT_EQ(field->state, 1);
    for (int column = 0; column < 8; ++column) {
        EXPECT_EQ(UnderlinePixel(window, field, 4, column), 1) << column;
    }
    EXPECT_EQ(UnderlinePixel(window, field, 4, 8), 7);
    SavePng("field_cursor");
    pc::Input().At(500).Key(27);
    EXPECT_EQ(WaitEvent(), Activated);
    EXPECT_EQ(Gui->currentControl, field);
    EXPECT_EQ(Gui->lastKey, 27);
    EXPECT_FALSE(Gui->tracking);
    EXPECT_EQ(field->state, 0);
    // The same pixels must have the field's colour again; the state going to 0 alone would not
    // show that the underline was wiped.
    for (int column = 0; column < 8; ++column) {
        EXPECT_EQ(UnderlinePixel(window, field, 4, column), 7) << column;
    }
}

TEST_F(EventTest, EditingKeys) {
    struct Case {
        const char* name;
        ControlKind kind;
        // The field's limit in characters: with 3, "12a34" leaves "123", as the letter is refused
        // and the 4 finds the field full. The case with 60 shows that the text stops at 40 even
        // when maxLength allows more.
        uint8_t maxLength;
        std::string start, keys;
        std::string text;
        // Compared for number fields alone; text cases carry a 0 that is not looked at. Text that
        // is no valid 32-bit number gives 0 while the text stays as typed: "2147483648" is one
        // above the largest value, and "4 2" has a blank inside.
        int32_t value;
        // Counted from 1, after the last key. With "<X" on "abcd" the cursor goes from 5 to 4, X
        // is inserted there, and the cursor ends at 5 with "abcXd".
        uint8_t cursor;
    };
    const std::vector<Case> cases = {
        {"number: digits only, up to the length", NumberField, 3, "", "12a34", "123", 123, 4},
        {"number: Backspace at the start", NumberField, 3, "123", "^\b", "123", 123, 1},
        {"number: Backspace", NumberField, 3, "123", "\b", "12", 12, 3},
        {"number: emptied", NumberField, 3, "7", "\b", "", 0, 1},
        {"number: Delete", NumberField, 3, "123", "^~", "23", 23, 1},
        {"number: largest", NumberField, 10, "214748364", "7", "2147483647", 2147483647, 11},
        {"number: too large", NumberField, 10, "214748364", "8", "2147483648", 0, 11},
        {"number: smallest", NumberField, 11, "-214748364", "8", "-2147483648", INT32_MIN, 12},
        {"number: leading blanks", NumberField, 5, "  4", "2", "  42", 42, 5},
        {"number: blank inside", NumberField, 5, "4 ", "2", "4 2", 0, 4},
        {"number: forty digits", NumberField, 40, std::string(39, '9'), "9", std::string(40, '9'), 0, 41},
        {"text: Home", TextField, 5, "abcd", "^X", "Xabcd", 0, 2},
        {"text: Home, End", TextField, 5, "abcd", "^$X", "abcdX", 0, 6},
        {"text: Left", TextField, 5, "abcd", "<X", "abcXd", 0, 5},
        {"text: Left stops at the start", TextField, 5, "abcd", "<<<<<<X", "Xabcd", 0, 2},
        {"text: Left at the start", TextField, 5, "abcd", "<<<<<", "abcd", 0, 1},
        {"text: Right at the end", TextField, 5, "abcd", ">", "abcd", 0, 5},
        {"text: Right", TextField, 5, "abcd", "^>X", "aXbcd", 0, 3},
        {"text: Right stops at the end", TextField, 5, "abcd", ">>X", "abcdX", 0, 6},
        {"text: Delete", TextField, 5, "abcd", "^~", "bcd", 0, 1},
        {"text: Delete at the end", TextField, 5, "abcd", "~", "abcd", 0, 5},
        {"text: Backspace", TextField, 5, "abcd", "<\b", "abd", 0, 3},
        {"text: full", TextField, 5, "abcd", "XY", "abcdX", 0, 6},
        {"text: control and high keys", TextField, 5, "abcd", "\x07\xc8\x7f", "abcd", 0, 5},
        {"text: blanks and symbols", TextField, 9, "", "a b-1!", "a b-1!", 0, 7},
        {"text: no more than 40", TextField, 60, std::string(39, 'x'), "yz", std::string(39, 'x') + "y", 0, 41},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        Open();
        Control* field = Add(c.kind, 20, 30, 3, 0, "");
        field->maxLength = c.maxLength;
        field->text = c.start;
        Show();
        FocusField(window, field);
        pc::Input().At(500);
        TypeKeys(c.keys);
        std::vector<Seen> seen = Run();
        // One KeyPress per key; an extended key is consumed whole.
        ASSERT_EQ(seen.size(), c.keys.size());
        for (size_t i = 0; i < seen.size(); ++i) {
            EXPECT_EQ(seen[i].kind, KeyPress);
            EXPECT_EQ(seen[i].id, 1);
            // The list must match the extended keys in TypeKeys. These report lastKey 0, the
            // others their own character code.
            bool extended = std::string("^$<>~").find(c.keys[i]) != std::string::npos;
            EXPECT_EQ(seen[i].key, extended ? 0 : uint8_t(c.keys[i])) << i;
        }
        EXPECT_FALSE(pc::KeyAvailable());
        EXPECT_EQ(field->text, c.text);
        if (c.kind == NumberField) {
            EXPECT_EQ(field->value, c.value);
        }
        EXPECT_EQ(Gui->cursor, c.cursor);
        EXPECT_TRUE(Gui->tracking);
    }
}

TEST_F(EventTest, PressInAFieldPlacesTheCursor) {
    struct Case {
        int relX;  // from the field's left edge
        // The position the press gives, before X is typed. A press at relX 20 lands in cell (20 -
        // 4) / 8 + 1 = 3; relX 60 would be cell 8 but is held to 5, just behind the four
        // characters.
        uint8_t cursor;
        std::string text;
    };
    // The text starts 6 pixels in; a cell counts from 4 pixels in.
    const std::vector<Case> cases = {
        {1, 1, "Xabcd"}, {11, 1, "Xabcd"}, {12, 2, "aXbcd"}, {20, 3, "abXcd"}, {27, 3, "abXcd"},
        {60, 5, "abcdX"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "relX " << c.relX);
        Fresh();
        Open();
        Control* field = Add(TextField, 100, 90, 8, 0, "NAME");
        field->text = "abcd";
        Show();
        // The X shows where the cursor went, since it is inserted there. The press itself gives no
        // MouseDown; the first report is the MouseUp of its release.
        pc::Input().At(500).Click(SX(field->x + c.relX), CY(field)).At(600).Key('X');
        Kinds expected = {{MouseUp, 1}, {KeyPress, 1}};
        EXPECT_EQ(KindIds(Run()), expected);
        EXPECT_EQ(field->text, c.text);
        EXPECT_EQ(Gui->cursor, c.cursor + 1);
        EXPECT_EQ(field->state, 1);
        // Only the new position is underlined.
        for (int column = 0; column < 8; ++column) {
            EXPECT_EQ(UnderlinePixel(window, field, c.cursor + 1, column), 1) << column;
            EXPECT_EQ(UnderlinePixel(window, field, c.cursor, column), 7) << column;
        }
    }
}

TEST_F(EventTest, FocusFieldIsIgnoredWhileTracking) {
    Open();
    // The 1 in the height's place makes the item selected from the start, so the press on it
    // reports no Changed.
    Control* item = Add(ListItem, 20, 30, 100, 1, "ITEM");
    Control* field = Add(TextField, 100, 90, 8, 0, "NAME");
    Control* label = Add(Label, 20, 150, 100, 20, "LABEL");
    Show();
    FocusField(window, label);
    EXPECT_FALSE(Gui->tracking);
    // A press on a list item leaves the engine tracking after the release. That is the state in
    // which FocusField must leave currentControl and the text field alone.
    pc::Input().At(500).Click(CX(item), CY(item));
    Kinds expected = {{MouseUp, 1}};
    EXPECT_EQ(KindIds(Run()), expected);
    FocusField(window, field);
    EXPECT_EQ(Gui->currentControl, item);
    EXPECT_EQ(field->state, 0);
}

// The scan code comes with the KeyPress of its 0: the loop that wants it
// takes it then, once; the next poll drops it; a field being edited keeps
// it for itself, used or not.
TEST_F(EventTest, TheScanCodeIsTakenWithItsEventOrDropped) {
    struct Case {
        const char* name;
        uint8_t scan;
        bool editing;
        uint8_t taken;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"Page Down", pc::kScanPageDown, false, pc::kScanPageDown, "ab"},
        {"F1", pc::kScanF1, false, pc::kScanF1, "ab"},
        {"Delete", pc::kScanDelete, false, pc::kScanDelete, "ab"},
        {"Home in the field", pc::kScanHome, true, 0, "ab"},
        {"Delete in the field", pc::kScanDelete, true, 0, "b"},
        {"Page Down in the field", pc::kScanPageDown, true, 0, "ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        Open();
        Control* field = Add(TextField, 100, 90, 8, 0, "NAME");
        field->text = "ab";
        Show();
        if (c.editing) {
            FocusField(window, field);
            // FocusField puts the cursor at the end, where Delete would remove nothing; from
            // position 1 it turns "ab" into "b".
            Gui->cursor = 1;  // on the "a"
        }
        pc::Input().At(500).Ext(c.scan).After(50).Ext(pc::kScanF2).After(50).Key('q');
        EXPECT_EQ(WaitEvent(), KeyPress);
        EXPECT_EQ(Gui->lastKey, 0);
        EXPECT_EQ(TakeExtendedKey(), c.taken);
        EXPECT_EQ(TakeExtendedKey(), 0) << "taken once";
        EXPECT_FALSE(pc::KeyAvailable()) << "nothing of the key is left in the keyboard";
        // Checked before the q arrives, since in the editing cases that letter goes into the field
        // as well.
        EXPECT_EQ(field->text, c.text);
        // F2, not taken, is gone with the next poll.
        EXPECT_EQ(WaitEvent(), KeyPress);
        // This second event is the q. TakeExtendedKey then returns 0 although nobody fetched the
        // F2, so a late caller cannot mistake an old scan code for a new key.
        EXPECT_EQ(WaitEvent(), KeyPress);
        EXPECT_EQ(Gui->lastKey, 'q');
        EXPECT_EQ(TakeExtendedKey(), 0);
    }
}

TEST_F(EventTest, WaitEventIdlesUntilTheScriptRunsOut) {
    Open();
    Show();
    pc::Input().At(500).Key('q');
    EXPECT_EQ(WaitEvent(), KeyPress);
    EXPECT_EQ(Gui->lastKey, 'q');
    try {
        // With the script used up no event can come, so WaitEvent throws ScriptExhausted instead
        // of waiting for ever. Run depends on this to end its loop.
        WaitEvent();
        ADD_FAILURE() << "WaitEvent returned without input";
    } catch (const pc::ScriptExhausted& e) {
        EXPECT_NE(std::string(e.what()).find("an event"), std::string::npos) << e.what();
    }
    EXPECT_THROW(WaitEvent(), pc::ScriptExhausted);
}

TEST_F(EventTest, NothingIsReportedWithoutATopWindow) {
    pc::Input().At(100).Key('a').At(200).Click(300, 200);
    // Moves the clock past the key at 100 ms and the click at 200 ms, so both are due when polled.
    // PollEvent is used because WaitEvent would not return without an event.
    pc::AdvanceMs(300);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(PollEvent(), NoEvent);
}

}  // namespace
